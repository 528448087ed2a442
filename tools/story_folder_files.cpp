#include "tools/story_folder_files.h"

#include <array>

#include "pc/dos_files.h"

namespace tale::tools {

bool holdsStoryFiles(const std::filesystem::path& folder) {
  constexpr std::array<const char*, 3> names = {"credits", "banner", "story"};
  pc::DosFiles files(folder);
  for (const char* name : names) {
    if (files.resolve(name)) return true;
  }
  return false;
}

std::string notAStoryFolderMessage(const std::filesystem::path& folder) {
  return "'" + folder.string() +
         "' is not a story folder: it holds none of credits, banner and story (a story folder "
         "holds those and its NAME.PIC pictures)";
}

}  // namespace tale::tools
