#include "app/story_folder.h"

#include "pc/dos_files.h"
#include "tools/story_title.h"

namespace tale::app {

StoryFolderChoice chooseStoryFolder(const std::optional<std::filesystem::path>& named) {
  if (named) return {*named, {}, false};
  if (pc::DosFiles(".").resolve("story")) {
    return {".", "tale: reading the story in the current folder", false};
  }
  return {{}, "tale: no story in the current folder; reading the story that comes with tale", true};
}

std::string storyTitle(const std::filesystem::path& folder) {
  return tools::creditsTitle(folder);
}

}  // namespace tale::app
