// Why a story's file could not be opened, in the words that follow "cannot read 'NAME': ", for
// every command that tells of it.
#pragma once

#include <string_view>

#include "pc/story_source.h"

namespace tale::story {

std::string_view openFailureWords(pc::OpenFailure failure);

}  // namespace tale::story
