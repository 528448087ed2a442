// The stories on a shelf: a folder of story folders and zip archives of stories, each read in
// place with its title and author from its credits. What is not a story is left off with a
// note for the user.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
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

// How many stories a shelf shows at most.
inline constexpr size_t shelfEntriesShown = 1000;

// A story folder or a zip archive that may be one of a shelf's stories, wherever it lies.
struct ShelfCandidate {
  std::string shown;  // its own name, for a note: "moss", "moss.zip"
  std::string name;   // what it goes by when its credits give no title: "moss"
  std::filesystem::path path;
  // Its story; a failure (one line) when it cannot be read. A source without a story file, or
  // none, is no story of the shelf.
  std::function<Result<std::shared_ptr<pc::StorySource>>()> open;
};

// The stories among the candidates (in the order given, at most `maxEntries` of them), each
// opened and its credits read; what is no story is left off with a note.
ShelfScan shelfOf(std::vector<ShelfCandidate> candidates, size_t maxEntries = shelfEntriesShown);

// Every story folder and zip archive in `folder` on disk (not below it), at most `maxEntries`
// of them (shelf_folder.cpp).
ShelfScan scanShelf(const std::filesystem::path& folder, size_t maxEntries = shelfEntriesShown);

}  // namespace tale::shelf
