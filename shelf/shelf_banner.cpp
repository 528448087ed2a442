/*
 * Opens an entry's story for one call and draws its banner.
 */
#include "shelf/shelf_banner.h"

#include "story/memory_folder.h"

namespace tale::shelf {

screen::Image shelfBanner(const ShelfEntry& entry, display::DisplayKind display,
                          screen::CompositeMode composite, bool aspect) {
  if (Result<std::shared_ptr<pc::StorySource>> story = openShelfStory(entry)) {
    return story::bannerImage(**story, display, composite, aspect);
  }
  // An empty folder takes the story's place, so drawing goes the same way.
  story::MemoryFolder none;
  return story::bannerImage(none, display, composite, aspect);
}

}  // namespace tale::shelf
