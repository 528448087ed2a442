/*
 * Tells by a file's name, or by trying to open it, whether something belongs to a story, and words
 * the messages for folders that do not. The name tests look at the text alone, while
 * holdsStoryFiles asks the source, whose own matching of names then applies.
 */
#include "story/story_folder_files.h"

#include <algorithm>
#include <array>

namespace tale::story {

namespace {

// The web build's library has no ranges yet: plain algorithms here.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Folds A to Z only, so the locale plays no part. The sizes are compared first because
  // std::equal reads as many characters of b as a has.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

bool isReaderFileName(std::string_view name) {
  constexpr std::string_view picture = ".pic";
  if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) {
    return false;
  }
  constexpr std::array<std::string_view, 3> fixedNames = {"credits", "banner", "story"};
  if (std::any_of(fixedNames.begin(), fixedNames.end(),
                  [&](std::string_view f) { return equalsIgnoringCase(name, f); })) {
    return true;
  }
  // The name must be longer than the extension: "a.PIC" passes and ".pic" alone does not. This
  // also keeps the start given to substr from wrapping on shorter names.
  return name.size() > picture.size() &&
         equalsIgnoringCase(name.substr(name.size() - picture.size()), picture);
}

bool isZipName(std::string_view name) {
  constexpr std::string_view extension = ".zip";
  return name.size() > extension.size() &&
         equalsIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

bool holdsStoryFiles(pc::StorySource& folder) {
  constexpr std::array<const char*, 3> names = {"credits", "banner", "story"};
  for (const char* name : names) {
    // One that is there but cannot be read still makes the folder a story folder: the reader
    // takes its fallback for it.
    pc::OpenFailure failure = folder.open(name, pc::FileAccess::read).failure;
    // A file that opens has neither of these failures, so it counts too; a link that leads outside
    // counts as absent.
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
