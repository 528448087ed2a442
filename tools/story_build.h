// A story's source form built into the files of a story folder: the credits and the story from
// their text form into code page 437, the pictures assembled. Its faults are those of the table
// (tools/authoring_faults.h), as tale check finds them in the built folder: what cannot be
// turned into bytes, or what the reader would never show of it, is an error, and then no file
// is built; what the reader has a fallback for is a warning, so that any story folder that
// tale check passes can be kept as its source and built again.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "story/memory_folder.h"
#include "tools/diagnostic.h"

namespace tale::tools {

// The hidden file by which a story folder is known for one that tale build wrote (and may
// replace); it is no file of the story.
inline constexpr std::string_view buildMarkerName = ".tale-build";

struct SourceFile {
  std::string name;  // as in the source folder: "story.txt"
  std::string text;
};

struct BuiltStory {
  std::vector<story::FileBytes> files;  // sorted by name; empty when there are errors
  std::vector<Diagnostic> diagnostics;
  bool ok() const { return !hasErrors(diagnostics); }
};

// Messages name each file as `folder` joined with its source name.
BuiltStory buildStory(std::span<const SourceFile> sources, const std::filesystem::path& folder);

// The source files of a folder on disk, sorted by name: every `.txt` file in it. The failure
// says why there is none (the folder is missing or is a file); files that cannot be read are
// errors among `diagnostics`.
struct SourceFolder {
  std::vector<SourceFile> sources;
  std::vector<Diagnostic> diagnostics;
};
Result<SourceFolder> readSourceFolder(const std::filesystem::path& folder);

// The one line that refuses a story given where its source is wanted (tale build, tale
// preview): a story folder or an archive of one, as tale reads it; none for anything else.
std::optional<std::string> storyInPlaceOfSource(const std::filesystem::path& path);

}  // namespace tale::tools
