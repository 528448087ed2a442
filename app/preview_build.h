// One build of a preview's sources: a source folder built as `tale build` builds it, without
// writing it, or one picture's text file made a story of its own.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "story/memory_folder.h"

namespace tale::app {

struct PreviewBuild {
  std::optional<std::vector<story::FileBytes>> files;  // none when the build failed
  // What the screen tells of a failed build: its first error, in one line.
  std::string note;
};

// Every message of the build goes to `err` as the commands print them.
PreviewBuild buildPreview(const std::filesystem::path& source, std::ostream& err);

}  // namespace tale::app
