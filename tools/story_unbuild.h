// Any story folder back to its source form: the credits and the story as text (odd bytes
// escaped), the pictures disassembled, so that building the source gives back every file
// byte for byte.
#pragma once

#include <filesystem>
#include <span>
#include <vector>

#include "base/result.h"
#include "story/memory_folder.h"
#include "tools/diagnostic.h"

namespace tale::tools {

struct StoryFiles {
  std::vector<story::FileBytes> files;  // sorted by name
  std::vector<Diagnostic> diagnostics;  // files left out, files that cannot be read
};

// The source files of the story files; a file that the reader never reads is left out with a
// warning that names it as `folder` joined with its name.
StoryFiles unbuildStory(std::span<const story::FileBytes> files,
                        const std::filesystem::path& folder);

// The files of a story folder on disk. The failure says why there are none.
Result<StoryFiles> readStoryFolder(const std::filesystem::path& folder);

}  // namespace tale::tools
