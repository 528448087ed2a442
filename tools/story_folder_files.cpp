#include "tools/story_folder_files.h"

#include <array>

#include "pc/disk_folder.h"

namespace tale::tools {

bool holdsStoryFiles(const std::filesystem::path& folder) {
  pc::DiskFolder files(folder);
  return holdsStoryFiles(files);
}

bool holdsStoryFiles(pc::StorySource& files) {
  constexpr std::array<const char*, 3> names = {"credits", "banner", "story"};
  for (const char* name : names) {
    // One that is there but cannot be read still makes the folder a story folder: the reader
    // takes its fallback for it.
    pc::OpenFailure failure = files.open(name, pc::FileAccess::read).failure;
    if (failure != pc::OpenFailure::missing && failure != pc::OpenFailure::outside) return true;
  }
  return false;
}

std::string notAStoryFolderMessage(const std::filesystem::path& folder) {
  return "'" + folder.string() +
         "' is not a story folder: it holds none of credits, banner and story (a story folder "
         "holds those and its NAME.PIC pictures)";
}

}  // namespace tale::tools
