#include "tools/folder_output.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "story/file_io.h"
#include "tools/diagnostic.h"
#include "tools/staged_folder.h"

namespace tale::tools {

namespace fs = std::filesystem;

Result<void> writeFolder(const fs::path& target, std::span<const story::FileBytes> files) {
  auto staged = StagedFolder::open(target);
  if (!staged) return Failure{staged.error().message};
  for (const story::FileBytes& file : files) {
    if (Result<void> written = story::writeFile((*staged)->path() / file.name, file.bytes);
        !written) {
      return written;
    }
  }
  return (*staged)->commit();
}

std::optional<std::string> foreignFileRefusal(const fs::path& folder, const OutputKind& kind) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (kind.writes(name) || name.starts_with(".tale-")) continue;
    return "'" + shownText(folder.string()) + "' holds '" + shownText(name) + "', which no " +
           std::string(kind.noun) + " wrote: give a new folder, or one that " +
           std::string(kind.withArticle) + " made";
  }
  return std::nullopt;
}

Result<void> removeStaleFiles(const fs::path& folder, const OutputKind& kind,
                              std::span<const std::string> written) {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (kind.writes(name) && std::find(written.begin(), written.end(), name) == written.end()) {
      stale.push_back(entry.path());
    }
  }
  for (const fs::path& path : stale) {
    if (!fs::remove(path, ec) && ec) {
      return Failure{"cannot remove '" + path.string() + "': " + ec.message()};
    }
  }
  return {};
}

Result<void> replaceFolder(const fs::path& target, std::span<const story::FileBytes> files,
                           const OutputKind& kind) {
  if (auto refusal = foreignFileRefusal(target, kind)) return Failure{*refusal};
  auto staged = StagedFolder::open(target);
  if (!staged) return Failure{staged.error().message};
  std::vector<std::string> names;
  for (const story::FileBytes& file : files) {
    if (Result<void> written = (*staged)->write(file.name, story::asText(file.bytes)); !written) {
      return written;
    }
    names.push_back(file.name);
  }
  if (Result<void> committed = (*staged)->commit(); !committed) return committed;
  return removeStaleFiles(target, kind, names);
}

}  // namespace tale::tools
