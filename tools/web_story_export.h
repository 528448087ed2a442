// `tale export --web`: one story as a page that reads it in a browser, with the story's files
// and the program beside it, for any static web host or to open from a file.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "pc/story_source.h"
#include "story/memory_folder.h"

namespace tale::tools {

// The script beside the page that carries the story.
inline constexpr std::string_view storyScriptName = "story.js";

// The files the reader may open, from a story folder: credits, banner, story and the NAME.PIC
// pictures (any letter case), each cut where no read of the reader goes past. Names that are
// not printable ASCII are left out: no story's marker names them.
std::vector<story::FileBytes> publishedStoryFiles(pc::StorySource& story);

// A JavaScript string literal of UTF-8 text; "</" is broken up so that no text ends the
// script early.
std::string scriptString(std::string_view text);

// The page's script that hands those files to the page, under the story's title.
std::string storyScript(const std::string& title, std::span<const story::FileBytes> files);

// The page's script that hands it a zip archive of the story (`archive`, its file name), under
// the story's title: the page reads it as an archive dropped on it.
std::string storyArchiveScript(const std::string& title, const std::string& archive,
                               std::span<const uint8_t> bytes);

// What refuses a page of the reader that has no place for a story.
inline constexpr std::string_view noPlaceForAStory =
    "the web page in this tale has no place for a story";

// The reader's page (its index.html) reading the story that the script `script` carries,
// under the story's title, with `head` (where a published page says more than the reader's
// own) at the end of its head; a page with no place for them is refused.
Result<std::string> storyPage(std::string_view readerPage, const std::string& title,
                              std::string_view script, std::string_view head = {});

// Writes the page (from `page`: index.html, tale.css, tale-glue.js, tale.js) with the story
// into `folder`, all files or none.
Result<void> writeWebStory(std::span<const story::FileView> page, const std::string& title,
                           std::span<const story::FileBytes> files,
                           const std::filesystem::path& folder);

}  // namespace tale::tools
