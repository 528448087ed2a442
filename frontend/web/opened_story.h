// What the reader gave the page, taken as the binary takes a path it is given: a story folder
// (its files in any letter case), a zip archive of a story, or something that is no story, told
// in the binary's own words. Only the files the reader opens are read, and only as far as it
// reads them, whatever else is given.
#pragma once

#include <memory>
#include <string>

#include "frontend/web/page.h"
#include "pc/story_source.h"

namespace tale::frontend::web {

struct OpenedReading {
  std::shared_ptr<pc::StorySource> story;  // none when it is refused
  std::string refusal;                     // why, in one line
};

OpenedReading readOpened(Page& page, const OpenedItem& item);

}  // namespace tale::frontend::web
