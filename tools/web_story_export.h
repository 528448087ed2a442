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

// The page's script that hands those files to the page, under the story's title.
std::string storyScript(const std::string& title, std::span<const story::FileBytes> files);

// Writes the page (from `page`: index.html, tale.css, tale-glue.js, tale.js) with the story
// into `folder`, all files or none.
Result<void> writeWebStory(std::span<const story::FileView> page, const std::string& title,
                           std::span<const story::FileBytes> files,
                           const std::filesystem::path& folder);

}  // namespace tale::tools
