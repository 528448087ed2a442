/*
 * Hands out the bundled story's files as a shared in-memory folder.
 */
#include "app/bundled_story.h"

namespace tale::app {

std::shared_ptr<pc::StorySource> bundledStorySource() {
  return std::make_shared<story::MemoryFolder>(bundledStory());
}

}  // namespace tale::app
