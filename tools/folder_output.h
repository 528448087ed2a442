// Folders of files that tale writes as a whole: staged beside the target and moved into place
// only when every file was written, so a failure leaves the target as it was. A kind of output
// that owns its folder (an export, a build) also replaces what an earlier output of its kind
// wrote there, and so keeps out of a folder that holds any file of a name it never writes.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "story/memory_folder.h"

namespace tale::tools {

// What writes a folder: its name for messages ("export", "build") with its article, and the
// names of the files it writes.
struct OutputKind {
  std::string_view noun;
  std::string_view withArticle;  // "an export"
  bool (*writes)(const std::string& name);
};

// Writes the files into `target`; files of other names that the target holds stay.
Result<void> writeFolder(const std::filesystem::path& target,
                         std::span<const story::FileBytes> files);

// The one line that refuses `folder`, when it holds a file that no output of this kind wrote:
// none when the folder is missing, or holds only such files and the staging folders of runs
// that were cut off.
std::optional<std::string> foreignFileRefusal(const std::filesystem::path& folder,
                                              const OutputKind& kind);

// Once an output is in place: removes the files of its kind's names that it did not write this
// time, those an earlier output left (a longer story's screens, a renamed picture).
Result<void> removeStaleFiles(const std::filesystem::path& folder, const OutputKind& kind,
                              std::span<const std::string> written);

// Writes the files as the folder of this kind of output, in place of an earlier one; refuses,
// writing nothing, a folder that holds anything else.
Result<void> replaceFolder(const std::filesystem::path& target,
                           std::span<const story::FileBytes> files, const OutputKind& kind);

}  // namespace tale::tools
