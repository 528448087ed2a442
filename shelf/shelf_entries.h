// The stories on a shelf: a folder of story folders and zip archives of stories, each read in
// place for its title and author from its credits. What is not a story is left off with a
// note for the user. An entry keeps only what the shelf shows of it; its story is opened anew
// when it is read (or its banner drawn), so that a shelf of a thousand stories costs no more
// than their names, and a story that went meanwhile is told as gone.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/export.h"
#include "base/result.h"
#include "pc/story_source.h"

namespace tale::shelf {

struct ShelfEntry {
  std::filesystem::path path;
  std::string name;    // the folder's or the archive's, without ".zip"
  std::string title;   // the credits' first line, else the name
  std::string author;  // the credits' second line; may be empty
};

struct ShelfScan {
  std::vector<ShelfEntry> entries;  // in the order of their titles, regardless of case
  std::vector<std::string> notes;   // "left off 'x': why", one a line
};

// Every story folder and zip archive in `folder` (not below it), at most `maxEntries` of them.
ShelfScan scanShelf(const std::filesystem::path& folder, size_t maxEntries = 1000);

// The entry's story as it is now; a failure, one line that names the entry, when it is gone or
// no longer holds a story.
TALE_EXPORT Result<std::shared_ptr<pc::StorySource>> openShelfStory(const ShelfEntry& entry);

}  // namespace tale::shelf
