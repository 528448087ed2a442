#include "tools/staged_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

#include "base/file_descriptor.h"
#include "base/interruption.h"
#include "base/system_words.h"
#include "story/file_io.h"
#include "tools/detached_removal.h"

namespace tale::tools {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view stagingWord = ".tale-staging-";

// A staging folder's name: `prefix`, the word, this process's id and a random number.
std::string stagingName(const std::string& prefix) {
  std::random_device seed;
  return prefix + std::string(stagingWord) + std::to_string(::getpid()) + "-" +
         std::to_string(seed());
}

// Whether the process that made the staging folder `name` (named by stagingName) is gone, and
// nothing holds the folder's lock: the folder is left from a run that was killed. A name
// without a process id, or whose process still runs (or is another's of the same id), stays.
bool isStale(const fs::path& folder, std::string_view name) {
  const size_t word = name.find(stagingWord);
  if (word == std::string_view::npos) return false;
  const std::string_view rest = name.substr(word + stagingWord.size());
  int pid = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (error != std::errc{} || end == rest.data() || end == rest.data() + rest.size() ||
      *end != '-' || pid <= 0 || pid == ::getpid()) {
    return false;
  }
  if (::kill(pid, 0) == 0 || errno != ESRCH) return false;
  // A process of another pid namespace (a container sharing the folder) holds the lock still.
  const FileDescriptor fd(
      ::open((folder / name).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

// Removes the staging folders in `folder` whose names begin `prefix` and the staging word, left
// by runs that are gone.
void removeStaleStagings(const fs::path& folder, const std::string& prefix) {
  std::error_code ec;
  std::vector<fs::path> stale;
  const std::string start = prefix + std::string(stagingWord);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(start) && it->is_directory(ec) && !it->is_symlink(ec) &&
        isStale(folder, name)) {
      stale.push_back(it->path());
    }
  }
  for (const fs::path& path : stale) fs::remove_all(path, ec);
}

bool sameDevice(const fs::path& a, const fs::path& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev;
}

bool holdsMarker(const fs::path& folder, const FolderMarker& marker) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(folder / marker.name, ec));
}

StagedFolder::OpenFailure cannotMake(const fs::path& target, const std::string& why) {
  return {false, "cannot make a folder beside '" + target.string() + "': " + why};
}

}  // namespace

Result<std::unique_ptr<StagedFolder>, StagedFolder::OpenFailure> StagedFolder::open(
    const fs::path& target, const FolderMarker* marker) {
  fs::path folder = target;
  if (!folder.has_filename()) folder = folder.parent_path();  // "out/" names "out"
  std::error_code ec;
  const fs::file_status entry = fs::symlink_status(folder, ec);
  const fs::file_status status = fs::status(folder, ec);
  if (fs::is_symlink(entry) && !fs::exists(status)) {
    return OpenFailure{
        false, "cannot write '" + target.string() + "': " + story::danglingLinkMessage(folder)};
  }
  if (fs::exists(status) && !fs::is_directory(status)) {
    return OpenFailure{true, "'" + target.string() + "' is a file, not a folder"};
  }
  const bool exists = fs::exists(status);
  // A link to a folder stays: the folder it leads to is written, or replaced.
  if (exists && fs::is_symlink(entry)) folder = fs::canonical(folder, ec);
  const fs::path parent = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
  story::MadeFolders made;
  if (!exists) {
    Result<story::MadeFolders> making = story::makeFolders(parent);
    if (!making) {
      return OpenFailure{false,
                         "cannot write '" + target.string() + "': " + making.error().message};
    }
    made = *making;
  }
  const std::string besidePrefix = "." + folder.filename().string();
  removeStaleStagings(parent, besidePrefix);
  if (exists) removeStaleStagings(folder, "");

  Switch how = Switch::rename;
  if (exists) {
    how = marker != nullptr && holdsMarker(folder, *marker) && sameDevice(folder, parent)
              ? Switch::swap
              : Switch::moves;
  }
  // Moved files stay on the target's file system, which a mount point leaves; a swapped or
  // renamed folder stays in its parent.
  const fs::path staging =
      how == Switch::moves ? folder / stagingName("") : parent / stagingName(besidePrefix);
  std::string why;
  if (!fs::create_directory(staging, ec) || ec) why = ec ? systemWords(ec) : "it is there already";
  // The folder as made, for its files to be written into whatever its path comes to name, and
  // locked, so that no other run takes it for one left behind.
  const int descriptor =
      why.empty() ? ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (why.empty() && (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0)) {
    why = systemWords(errno);
    if (descriptor >= 0) ::close(descriptor);
    fs::remove(staging, ec);
  }
  if (!why.empty()) {
    story::removeMadeFolders(made);
    return cannotMake(target, why);
  }
  std::unique_ptr<StagedFolder> staged(
      new StagedFolder(folder, staging, descriptor, how, std::move(made), marker));
  if (marker != nullptr) {
    if (Result<void> marked = staged->write(std::string(marker->name), marker->text); !marked) {
      return cannotMake(target, marked.error().message);
    }
  }
  return staged;
}

StagedFolder::~StagedFolder() {
  // A run that a signal ends goes at once: what its staging folder holds (thousands of files
  // perhaps, or after a swap the earlier output) goes in a process of its own.
  if (pendingInterruption() != 0 && removeInBackground()) return;
  ::close(descriptor_);
  std::error_code ec;
  fs::remove_all(staging_, ec);
  if (!committed_) story::removeMadeFolders(made_);
}

bool StagedFolder::removeInBackground() {
  if (!committed_) {
    if (!removeDetached(descriptor_, staging_, story::madeFoldersInnermostFirst(made_))) {
      return false;
    }
    ::close(descriptor_);
    return true;
  }
  // Renamed or swapped, the folder made is the target now; only a swap leaves a folder behind,
  // the earlier output under the staging folder's name, taken as it stands there.
  if (switch_ != Switch::swap) return false;
  const FileDescriptor earlier(
      ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!earlier || ::flock(earlier.get(), LOCK_EX | LOCK_NB) != 0 ||
      !removeDetached(earlier.get(), staging_, {})) {
    return false;
  }
  ::close(descriptor_);
  return true;
}

Result<void> StagedFolder::write(const std::string& name, std::string_view bytes) const {
  throwIfInterrupted();
  return story::writeNewFileAt(descriptor_, name, bytes, staging_ / name);
}

Result<void> StagedFolder::moveFilesIn() {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(staging_, ec)) {
    files.push_back(entry.path());
  }
  if (ec) return Failure{"cannot read '" + staging_.string() + "': " + systemWords(ec)};
  // The marker first: a folder that a kill leaves half moved is known for the output's own.
  if (marker_ != nullptr) {
    std::stable_partition(files.begin(), files.end(),
                          [this](const fs::path& f) { return f.filename() == marker_->name; });
  }
  for (const fs::path& file : files) {
    fs::rename(file, target_ / file.filename(), ec);
    if (ec) {
      return Failure{"cannot write '" + (target_ / file.filename()).string() +
                     "': " + systemWords(ec)};
    }
  }
  committed_ = true;
  return {};
}

Result<void> StagedFolder::commit() {
  // On disk before they are put in place: a failure of the disk leaves the target as it was.
  if (Result<void> synced = story::syncFilesAt(descriptor_, staging_); !synced) return synced;
  // The last moment at which a signal leaves the target as it was.
  throwIfInterrupted();
  if (switch_ == Switch::rename) {
    if (::rename(staging_.c_str(), target_.c_str()) == 0) {
      committed_ = true;
      return {};
    }
    const int error = errno;
    std::error_code ec;
    // Someone made the folder meanwhile: move the files in one by one instead.
    if (!fs::is_directory(target_, ec)) {
      return Failure{"cannot make '" + target_.string() + "': " + systemWords(error)};
    }
    return moveFilesIn();
  }
  if (switch_ == Switch::swap) {
    struct stat earlier {};
    if (::stat(target_.c_str(), &earlier) == 0) ::fchmod(descriptor_, earlier.st_mode & 07777);
    // The earlier output takes the staging folder's name, and goes with it.
    if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
      committed_ = true;
      return {};
    }
    // A file system that cannot swap two folders (FAT, some network ones): one file at a time.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EXDEV &&
        errno != EBUSY) {
      return Failure{"cannot write '" + target_.string() + "': " + systemWords(errno)};
    }
  }
  return moveFilesIn();
}

}  // namespace tale::tools
