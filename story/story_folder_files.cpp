#include "story/story_folder_files.h"

#include <array>

namespace tale::story {

bool holdsStoryFiles(pc::StorySource& folder) {
  constexpr std::array<const char*, 3> names = {"credits", "banner", "story"};
  for (const char* name : names) {
    // One that is there but cannot be read still makes the folder a story folder: the reader
    // takes its fallback for it.
    pc::OpenFailure failure = folder.open(name, pc::FileAccess::read).failure;
    if (failure != pc::OpenFailure::missing && failure != pc::OpenFailure::outside) return true;
  }
  return false;
}

std::string notAStoryFolderMessage(std::string_view folderName) {
  return "'" + std::string(folderName) +
         "' is not a story folder: it holds none of credits, banner and story (a story folder "
         "holds those and its NAME.PIC pictures)";
}

std::string emptyFolderMessage(std::string_view folderName) {
  return "'" + std::string(folderName) +
         "' is empty: a story folder holds credits, banner and story, and its NAME.PIC pictures";
}

}  // namespace tale::story
