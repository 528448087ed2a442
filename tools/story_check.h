// Checks a story folder as the reader would read it and says what an author should fix:
// missing files, markers, pictures and credits that the reader would take otherwise than meant.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/diagnostic.h"

namespace tale::tools {

// Story problems carry the line and column of the story text (lines end at CR, or at LF where
// the story has no CR); problems in the binary files name the file, and the byte offset in the
// message. File names are given as the folder joined with the name found in it.
std::vector<Diagnostic> checkStoryFolder(const std::filesystem::path& folder);

}  // namespace tale::tools
