// What the reader gave the page, taken as the binary takes a path it is given: a story folder
// (its files in any letter case), a zip archive of a story, a shelf (a folder of story folders
// and archives, with no story file of its own), or something that is no story, told in the
// binary's own words. Only the files the reader opens are read, and only as far as it
// reads them, whatever else is given.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frontend/web/page.h"
#include "pc/story_source.h"
#include "shelf/shelf_entries.h"

namespace tale::frontend::web {

struct OpenedReading {
  std::shared_ptr<pc::StorySource> story;  // a story to read
  std::optional<shelf::ShelfScan> shelf;   // or a shelf of stories to choose from
  std::string refusal;  // why neither, in one line; for a shelf, the stories left off
};

OpenedReading readOpened(Page& page, const OpenedItem& item);

}  // namespace tale::frontend::web
