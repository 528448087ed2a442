#include "tools/staged_folder.h"

#include <random>
#include <system_error>

namespace tale::tools {

namespace fs = std::filesystem;

Result<std::unique_ptr<StagedFolder>, StagedFolder::OpenFailure> StagedFolder::open(
    const fs::path& target) {
  fs::path folder = target;
  if (!folder.has_filename()) folder = folder.parent_path();  // "out/" names "out"
  std::error_code ec;
  bool exists = fs::exists(folder, ec);
  if (exists && !fs::is_directory(folder, ec)) {
    return OpenFailure{true, "'" + target.string() + "' is a file, not a folder"};
  }
  // Inside an existing folder the files are on its file system and a rename moves them; a new
  // folder is staged beside it and renamed as a whole.
  fs::path parent = folder.parent_path();
  if (!exists && !parent.empty()) fs::create_directories(parent, ec);
  std::random_device seed;
  std::string name = ".tale-staging-" + std::to_string(seed());
  fs::path staging = exists ? folder / name : parent / ("." + folder.filename().string() + name);
  if (!fs::create_directory(staging, ec) || ec) {
    return OpenFailure{false,
                       "cannot make a folder beside '" + target.string() + "': " + ec.message()};
  }
  return std::unique_ptr<StagedFolder>(new StagedFolder(folder, staging, exists));
}

StagedFolder::~StagedFolder() {
  std::error_code ec;
  fs::remove_all(staging_, ec);
}

Result<void> StagedFolder::commit() {
  std::error_code ec;
  if (!targetExists_) {
    std::error_code renamed;
    fs::rename(staging_, target_, renamed);
    if (!renamed) return {};
    // Someone made the folder meanwhile: move the files in one by one instead.
    if (!fs::is_directory(target_, ec)) {
      return Failure{"cannot make '" + target_.string() + "': " + renamed.message()};
    }
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(staging_, ec)) {
    fs::rename(entry.path(), target_ / entry.path().filename(), ec);
    if (ec) {
      return Failure{"cannot write '" + (target_ / entry.path().filename()).string() +
                     "': " + ec.message()};
    }
  }
  if (ec) {
    return Failure{"cannot read '" + staging_.string() + "': " + ec.message()};
  }
  return {};
}

}  // namespace tale::tools
