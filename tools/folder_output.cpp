/*
 * Writes sets of files into a folder through a StagedFolder: the files go to the stage one by one,
 * and the commit follows only when the last write succeeded. replaceFolder also asks
 * outputFolderRefusal, by way of openOwnedOutput, whether it may take the target over, and after
 * the commit it removes what an earlier output left.
 */
#include "tools/folder_output.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "base/system_words.h"
#include "story/file_io.h"
#include "tools/diagnostic.h"

namespace tale::tools {

namespace fs = std::filesystem;

Result<void> writeFolder(const fs::path& target, std::span<const story::FileBytes> files) {
  auto staged = StagedFolder::open(target);
  if (!staged) return Failure{staged.error().message};
  for (const story::FileBytes& file : files) {
    if (Result<void> written = (*staged)->write(file.name, story::asText(file.bytes)); !written) {
      return written;
    }
  }
  return (*staged)->commit();
}

std::optional<std::string> outputFolderRefusal(const fs::path& folder, const OutputKind& kind) {
  std::error_code ec;
  // Anything that is not a folder passes here; openOwnedOutput leaves it to StagedFolder::open.
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  // symlink_status does not follow links, so a link with the marker's name does not mark the
  // folder.
  const bool marked = fs::is_regular_file(fs::symlink_status(folder / kind.marker.name, ec));
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // The staging folders of runs that were cut off go with the next output.
    if (name.starts_with(".tale-staging-") || name == kind.marker.name) continue;
    // Without the marker, even a name that `writes` accepts leads to the refusal.
    if (marked && kind.writes(name)) continue;
    std::string refusal = "'" + shownText(folder.string()) + "'";
    if (marked) {
      refusal += " holds '" + shownText(name) + "', which no ";
      refusal += kind.noun;
      refusal += " wrote";
    } else {
      refusal += " is no folder that ";
      refusal += kind.withArticle;
      refusal += " made (it holds '" + shownText(name) + "' and no ";
      refusal += kind.marker.name;
      refusal += ")";
    }
    refusal += ": give a new or an empty folder, or one that ";
    refusal += kind.withArticle;
    refusal += " made";
    return refusal;
  }
  return std::nullopt;
}

Result<std::unique_ptr<StagedFolder>, OwnedOutputFailure> openOwnedOutput(const fs::path& target,
                                                                          const OutputKind& kind) {
  if (auto refusal = outputFolderRefusal(target, kind)) {
    return OwnedOutputFailure{true, false, *refusal};
  }
  auto staged = StagedFolder::open(target, &kind.marker);
  if (!staged) {
    return OwnedOutputFailure{false, staged.error().targetIsAFile, staged.error().message};
  }
  return std::move(*staged);
}

Result<void> removeStaleFiles(const fs::path& folder, const OutputKind& kind,
                              std::span<const std::string> written) {
  std::error_code ec;
  // Gathered before removal, because whether a running directory walk still meets a removed entry
  // is unspecified.
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // With a and b in `written`, a file c goes only if `writes` accepts its name.
    if (kind.writes(name) && std::find(written.begin(), written.end(), name) == written.end()) {
      stale.push_back(entry.path());
    }
  }
  for (const fs::path& path : stale) {
    // remove returns false without an error when the file is already gone, which counts as done.
    if (!fs::remove(path, ec) && ec) {
      return Failure{"cannot remove '" + path.string() + "': " + systemWords(ec)};
    }
  }
  return {};
}

Result<void, OwnedOutputFailure> replaceFolder(const fs::path& target,
                                               std::span<const story::FileBytes> files,
                                               const OutputKind& kind) {
  auto staging = openOwnedOutput(target, kind);
  if (!staging) return staging.error();
  const std::unique_ptr<StagedFolder> staged = std::move(*staging);
  std::vector<std::string> names;
  Result<void> written;
  for (const story::FileBytes& file : files) {
    written = staged->write(file.name, story::asText(file.bytes));
    if (!written) break;
    names.push_back(file.name);
  }
  // Stale files go only after the commit, so a failed write or commit removes none of them. A
  // failed removal is still reported as a failure, though the new files are already in place.
  if (written) written = staged->commit();
  if (written) written = removeStaleFiles(target, kind, names);
  if (!written) return OwnedOutputFailure{false, false, written.error().message};
  return {};
}

}  // namespace tale::tools
