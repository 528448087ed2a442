#include "app/story_folder.h"

#include "pc/disk_folder.h"
#include "tools/story_title.h"

namespace tale::app {

StoryFolderChoice chooseStoryFolder(const std::optional<std::filesystem::path>& named) {
  if (named) return {*named, {}, false};
  // A story file that is there but cannot be read still makes this folder the story.
  const pc::OpenFailure story = pc::DiskFolder(".").open("story", pc::FileAccess::read).failure;
  if (story != pc::OpenFailure::missing && story != pc::OpenFailure::outside) {
    return {".", "tale: reading the story in the current folder", false};
  }
  return {{}, "tale: no story in the current folder; reading the story that comes with tale", true};
}

std::string storyTitle(pc::StorySource& story) {
  return tools::creditsTitle(story);
}

}  // namespace tale::app
