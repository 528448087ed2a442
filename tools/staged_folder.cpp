#include "tools/staged_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "story/file_io.h"

namespace tale::tools {

namespace fs = std::filesystem;

namespace {
// From `folder` up to `outermost`, the folders that are empty: those made for a target that
// never came. One that something else has put a file into meanwhile stays.
void removeEmptyFolders(const fs::path& folder, const fs::path& outermost) {
  if (outermost.empty()) return;
  std::error_code ec;
  const fs::path last = outermost.lexically_normal();
  for (fs::path p = fs::absolute(folder, ec).lexically_normal(); !p.empty(); p = p.parent_path()) {
    if (!fs::remove(p, ec) || p == last || p == p.parent_path()) break;
  }
}
}  // namespace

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
  fs::path madeParent;
  if (!exists && !parent.empty()) {
    for (fs::path p = fs::absolute(parent, ec); !p.empty() && !fs::exists(p, ec);
         p = p.parent_path()) {
      madeParent = p;
      if (p == p.parent_path()) break;
    }
    fs::create_directories(parent, ec);
  }
  std::random_device seed;
  std::string name = ".tale-staging-" + std::to_string(seed());
  fs::path staging = exists ? folder / name : parent / ("." + folder.filename().string() + name);
  std::string why;
  if (!fs::create_directory(staging, ec) || ec) why = ec.message();
  // The folder as made, for its files to be written into whatever its path comes to name.
  const int descriptor =
      why.empty() ? ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (why.empty() && descriptor < 0) {
    why = std::strerror(errno);
    fs::remove(staging, ec);
  }
  if (!why.empty()) {
    removeEmptyFolders(parent, madeParent);
    return OpenFailure{false, "cannot make a folder beside '" + target.string() + "': " + why};
  }
  return std::unique_ptr<StagedFolder>(
      new StagedFolder(folder, staging, descriptor, exists, madeParent));
}

StagedFolder::~StagedFolder() {
  ::close(descriptor_);
  std::error_code ec;
  fs::remove_all(staging_, ec);
  if (!committed_) removeEmptyFolders(staging_.parent_path(), madeParent_);
}

Result<void> StagedFolder::write(const std::string& name, std::string_view bytes) const {
  return story::writeNewFileAt(descriptor_, name, bytes, staging_ / name);
}

Result<void> StagedFolder::commit() {
  // On disk before they are put in place: a failure of the disk leaves the target as it was.
  if (Result<void> synced = story::syncFilesAt(descriptor_, staging_); !synced) return synced;
  std::error_code ec;
  if (!targetExists_) {
    std::error_code renamed;
    fs::rename(staging_, target_, renamed);
    if (!renamed) {
      committed_ = true;
      return {};
    }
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
  committed_ = true;
  return {};
}

}  // namespace tale::tools
