// Folders of files that tale writes as a whole: staged beside the target and put in place only
// when every file was written, so a failure leaves the target as it was. A kind of output that
// owns its folder (an export, a build) marks it with a file of its own, replaces what an
// earlier output of its kind wrote there, and writes nowhere else: not into a folder that holds
// anything but what it makes, unless the folder is empty.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "story/memory_folder.h"
#include "tools/staged_folder.h"

namespace tale::tools {

// What writes a folder: its name for messages ("export", "build") with its article, its marker,
// and the names of the files it writes.
struct OutputKind {
  std::string_view noun;
  std::string_view withArticle;  // "an export"
  FolderMarker marker;
  bool (*writes)(const std::string& name);
};

// Writes the files into `target`; files of other names that the target holds stay.
Result<void> writeFolder(const std::filesystem::path& target,
                         std::span<const story::FileBytes> files);

// The one line that refuses `folder` for this kind of output: none when the folder is missing
// or empty (staging folders of runs that were cut off aside), or carries the kind's marker and
// only files of its names.
std::optional<std::string> outputFolderRefusal(const std::filesystem::path& folder,
                                               const OutputKind& kind);

// The staging folder of an output of this kind that owns its folder; the failure when
// `outputFolderRefusal` refuses the target is a refusal.
struct OwnedOutputFailure {
  bool refused = false;        // the target holds what no output of this kind wrote
  bool targetIsAFile = false;  // a mistake of the command line
  std::string message;
};
Result<std::unique_ptr<StagedFolder>, OwnedOutputFailure> openOwnedOutput(
    const std::filesystem::path& target, const OutputKind& kind);

// Once an output is in place: removes the files of its kind's names that it did not write this
// time, those an earlier output left where the files were moved in one by one.
Result<void> removeStaleFiles(const std::filesystem::path& folder, const OutputKind& kind,
                              std::span<const std::string> written);

// Writes the files as the folder of this kind of output, in place of an earlier one; refuses,
// writing nothing, a folder that holds anything else.
Result<void, OwnedOutputFailure> replaceFolder(const std::filesystem::path& target,
                                               std::span<const story::FileBytes> files,
                                               const OutputKind& kind);

}  // namespace tale::tools
