// The stories on a shelf: a folder of story folders and zip archives of stories, each read in
// place for its title and author from its credits. What is not a story is left off with a
// note for the user. An entry keeps only what the shelf shows of it; its story is opened anew
// when it is read (or its banner drawn), so that a shelf of a thousand stories costs no more
// than their names, and a story that went meanwhile is told as gone.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/export.h"
#include "base/result.h"
#include "pc/story_source.h"

namespace tale::shelf {

// How a story is opened: a failure (one line) when it cannot be read; a source without a story
// file, or none, is no story of the shelf.
using StoryOpener = std::function<Result<std::shared_ptr<pc::StorySource>>()>;

struct ShelfEntry {
  std::filesystem::path path;
  std::string name;    // the folder's or the archive's, without ".zip"
  std::string title;   // the credits' first line, else the name
  std::string author;  // the credits' second line; may be empty
  // Its story, opened anew; and whether it went from where the shelf found it (none: it
  // cannot go, a story held in memory).
  StoryOpener open;
  std::function<bool()> gone;
};

struct ShelfScan {
  std::vector<ShelfEntry> entries;  // in the order of their titles, regardless of case
  std::vector<std::string> notes;   // "left off 'x': why", one a line
};

// How many stories a shelf shows at most.
inline constexpr size_t shelfEntriesShown = 1000;

// A story folder or a zip archive that may be one of a shelf's stories, wherever it lies.
struct ShelfCandidate {
  std::string shown;  // its own name, for a note: "moss", "moss.zip"
  std::string name;   // what it goes by when its credits give no title: "moss"
  std::filesystem::path path;
  StoryOpener open;
  std::function<bool()> gone;  // as the entry's
};

// The stories among the candidates (in the order given, at most `maxEntries` of them), each
// opened for its credits and let go; what is no story is left off with a note.
ShelfScan shelfOf(std::vector<ShelfCandidate> candidates, size_t maxEntries = shelfEntriesShown);

// How a story folder or archive on disk is opened, and whether it went (shelf_folder.cpp).
StoryOpener storyOnDisk(const std::filesystem::path& path);
std::function<bool()> goneFromDisk(const std::filesystem::path& path);

// Every story folder and zip archive in `folder` on disk (not below it), at most `maxEntries`
// of them (shelf_folder.cpp).
ShelfScan scanShelf(const std::filesystem::path& folder, size_t maxEntries = shelfEntriesShown);

// The entry's story as it is now; a failure, one line that names the entry, when it is gone or
// no longer holds a story.
TALE_EXPORT Result<std::shared_ptr<pc::StorySource>> openShelfStory(const ShelfEntry& entry);

}  // namespace tale::shelf
