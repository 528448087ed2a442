/*
 * Lets a path on disk stand in for a story source or a folder name, handing each call to the
 * overload that takes those.
 */
#include "tools/story_folder_files.h"

#include "pc/disk_folder.h"

namespace tale::tools {

bool holdsStoryFiles(const std::filesystem::path& folder) {
  pc::DiskFolder files(folder);
  return holdsStoryFiles(files);
}

std::string notAStoryFolderMessage(const std::filesystem::path& folder) {
  return notAStoryFolderMessage(std::string_view(folder.string()));
}

}  // namespace tale::tools
