/*
 * Each call makes a new MemoryFolder over the bundled files.
 */
#include "app/bundled_story.h"

namespace tale::app {

std::shared_ptr<pc::StorySource> bundledStorySource() {
  return std::make_shared<pc::MemoryFolder>(bundledStory());
}

}  // namespace tale::app
