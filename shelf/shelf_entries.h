// The stories on a shelf: a folder of story folders and zip archives of stories, each read in
// place with its title and author from its credits. What is not a story is left off with a
// note for the user.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pc/story_source.h"

namespace tale::shelf {

struct ShelfEntry {
  std::filesystem::path path;
  std::string name;    // the folder's or the archive's, without ".zip"
  std::string title;   // the credits' first line, else the name
  std::string author;  // the credits' second line; may be empty
  std::shared_ptr<pc::StorySource> story;
};

struct ShelfScan {
  std::vector<ShelfEntry> entries;  // in the order of their titles, regardless of case
  std::vector<std::string> notes;   // "left off 'x': why", one a line
};

// Every story folder and zip archive in `folder` (not below it), at most `maxEntries` of them.
ShelfScan scanShelf(const std::filesystem::path& folder, size_t maxEntries = 1000);

}  // namespace tale::shelf
