#include "app/story_folder.h"

#include <system_error>

#include "pc/dos_files.h"
#include "tools/story_title.h"

namespace tale::app {

StoryFolderChoice chooseStoryFolder(const std::optional<std::filesystem::path>& named,
                                    const std::filesystem::path& bundled) {
  if (named) return {*named, {}};
  if (pc::DosFiles(".").resolve("story")) {
    return {".", "tale: reading the story in the current folder"};
  }
  std::error_code ec;
  if (std::filesystem::is_directory(bundled, ec)) {
    return {bundled, "tale: no story in the current folder; reading the bundled story"};
  }
  return {".", "tale: no story in the current folder, and the bundled story is not installed"};
}

std::string storyTitle(const std::filesystem::path& folder) {
  return tools::creditsTitle(folder);
}

}  // namespace tale::app
