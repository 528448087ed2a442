// The --display words of the picture and export tools: the display profiles' words, so that
// a new profile is a new word.
#pragma once

#include <string>
#include <vector>

#include "display/display_profile.h"

namespace tale::tools {

// composite, rgb, pcjr: in the profiles' order.
std::vector<std::string> displayWords();

}  // namespace tale::tools
