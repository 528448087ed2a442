#include "story/story_folder_files.h"

#include "story/disk_folder.h"

namespace tale::story {

bool holdsStoryFiles(const std::filesystem::path& folder) {
  story::DiskFolder files(folder);
  return holdsStoryFiles(files);
}

std::string notAStoryFolderMessage(const std::filesystem::path& folder) {
  return notAStoryFolderMessage(std::string_view(folder.string()));
}

}  // namespace tale::story
