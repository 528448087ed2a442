#include "app/story_folder.h"

#include "story/disk_folder.h"
#include "story/story_title.h"

namespace tale::app {

StoryFolderChoice chooseStoryFolder(const std::optional<std::filesystem::path>& named) {
  if (named) return {*named, {}, false};
  // A story file that is there but cannot be read still makes this folder the story.
  const pc::OpenFailure story = story::DiskFolder(".").open("story", pc::FileAccess::read).failure;
  if (story != pc::OpenFailure::missing && story != pc::OpenFailure::outside) {
    return {".", "tale: reading the story in the current folder", false};
  }
  return {{}, "tale: no story in the current folder; reading the story that comes with tale", true};
}

std::string storyTitle(pc::StorySource& story) {
  return story::creditsTitle(story);
}

}  // namespace tale::app
