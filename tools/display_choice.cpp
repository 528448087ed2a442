/*
 * Copies the words out of the profile table, so the command line accepts exactly the displays that
 * exist.
 */
#include "tools/display_choice.h"

namespace tale::tools {

std::vector<std::string> displayWords() {
  std::vector<std::string> words;
  words.reserve(display::displayProfiles.size());
  for (const display::DisplayProfile& profile : display::displayProfiles) {
    words.emplace_back(profile.word);
  }
  return words;
}

}  // namespace tale::tools
