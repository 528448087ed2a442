// Checks a story folder as the reader would read it and says what an author should fix:
// missing files, markers, pictures and credits that the reader would take otherwise than meant.
#pragma once

#include <filesystem>
#include <vector>

#include "pc/story_source.h"
#include "runtime/startup.h"
#include "tools/diagnostic.h"

namespace tale::tools {

// Story problems carry the line and column of the story text (lines end at CR, or at LF where
// the story has no CR); problems in the binary files name the file, and the byte offset in the
// message. File names are given as `folder` joined with the name found in the story. No more of
// a file is read than the reader reads and what tells whether there is more. The pictures' fills
// are checked against the span stack that a stack reserve of `reserveSize` bytes holds.
std::vector<Diagnostic> checkStory(pc::StorySource& story, const std::filesystem::path& folder,
                                   uint16_t reserveSize = runtime::defaultReserveSize);
// The story folder on disk.
std::vector<Diagnostic> checkStoryFolder(const std::filesystem::path& folder);

// The error for a file of a story folder that could not be opened (a link out of the folder or
// to nothing, a pipe, a file that refuses reading), in the words of every command that reads a
// story folder. `file` is the name to show.
Diagnostic unopenedFileFault(pc::OpenFailure failure, std::string file);

}  // namespace tale::tools
