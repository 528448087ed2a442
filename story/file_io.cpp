#include "story/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/file_descriptor.h"
#include "base/interruption.h"
#include "base/system_words.h"
#include "screen/png.h"

namespace tale::story {

namespace fs = std::filesystem;

namespace {

Failure cannotWrite(const fs::path& path, const std::string& why) {
  return {"cannot write '" + path.string() + "': " + why};
}

Result<void> writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Failure{n < 0 ? systemWords(errno) : "nothing could be written"};
    done += static_cast<size_t>(n);
  }
  return {};
}

// The pattern of a temporary file's name in `folder` ("" the current one).
std::string temporaryPattern(const fs::path& folder) {
  return ((folder.empty() ? fs::path(".") : folder) / ".tale-XXXXXX").string();
}

// A fresh file of a new name beneath `folder` made from `pattern` (its Xs replaced, as mkstemp
// does), or -1 with errno set. It gets the mode of the file `target` it will replace, else what
// a new file gets under the user's umask: the kernel takes the umask off 0666, since asking
// for the umask means setting it, and another thread may be making a file meanwhile.
int makeTemporary(std::string& pattern, const fs::path& target) {
  struct stat existing {};
  const bool replaces = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  constexpr std::string_view letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const size_t stem = pattern.rfind("XXXXXX");
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = stem; i < stem + 6; ++i) pattern[i] = letters[random() % letters.size()];
    int fd = ::open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    replaces ? 0600 : 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0 && replaces && ::fchmod(fd, existing.st_mode & 07777) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(pattern.c_str());
      errno = error;
      return -1;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// A complete copy of one file under a temporary name in the target's folder, so that the
// rename into place stays within one file system.
Result<fs::path> writeTemporary(const FileToWrite& file) {
  std::string temp = temporaryPattern(file.path.parent_path());
  int fd = makeTemporary(temp, file.path);
  if (fd < 0) return cannotWrite(file.path, systemWords(errno));
  Result<void> written = writeAll(fd, file.bytes);
  std::string why = written ? "" : written.error().message;
  // A file system may report a full disk only when the data reaches it, at the sync or the
  // close: both are part of the write.
  if (why.empty() && ::fsync(fd) != 0) why = systemWords(errno);
  if (::close(fd) != 0 && why.empty()) why = systemWords(errno);
  if (!why.empty()) {
    ::unlink(temp.c_str());
    return cannotWrite(file.path, why);
  }
  return fs::path(temp);
}

}  // namespace

namespace {

// At most `limit` bytes of the open file, which must be a regular file.
Result<FileHead> readHead(const FileDescriptor& file, size_t limit) {
  if (!file) return Failure{systemWords(errno)};
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return Failure{systemWords(errno)};
  if (S_ISDIR(status.st_mode)) return Failure{"it is a folder"};
  if (!S_ISREG(status.st_mode)) return Failure{"it is not a regular file"};

  FileHead head;
  head.size = static_cast<uint64_t>(status.st_size);
  head.bytes.resize(static_cast<size_t>(std::min<uint64_t>(limit, head.size)));
  size_t done = 0;
  while (done < head.bytes.size()) {
    ssize_t n = ::read(file.get(), head.bytes.data() + done, head.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure{systemWords(errno)};
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  // The file shrank while it was read: what was read is all of it.
  if (done < head.bytes.size()) {
    head.bytes.resize(done);
    head.size = done;
  }
  return head;
}

// Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
constexpr int readFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

}  // namespace

Result<FileHead> readFileHead(const fs::path& path, size_t limit) {
  return readHead(FileDescriptor(::open(path.c_str(), readFlags)), limit);
}

Result<FileHead> readFileHeadAt(int folder, const std::string& name, size_t limit) {
  FileDescriptor file(::openat(folder, name.c_str(), readFlags | O_NOFOLLOW));
  if (!file && errno == ELOOP) return Failure{"it is a link, which is not followed"};
  return readHead(file, limit);
}

Result<void> writeFiles(std::span<const FileToWrite> files) {
  std::vector<fs::path> temporaries;
  auto removeTemporaries = [&temporaries](size_t from) {
    for (size_t i = from; i < temporaries.size(); ++i) ::unlink(temporaries[i].c_str());
  };
  for (const FileToWrite& file : files) {
    Result<fs::path> temp = writeTemporary(file);
    if (!temp) {
      removeTemporaries(0);
      return temp.error();
    }
    temporaries.push_back(std::move(*temp));
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (::rename(temporaries[i].c_str(), files[i].path.c_str()) == 0) continue;
    Failure failure = cannotWrite(files[i].path, systemWords(errno));
    removeTemporaries(i);
    // The files already in place go too: a set is there whole or not at all.
    for (size_t done = 0; done < i; ++done) ::unlink(files[done].path.c_str());
    return failure;
  }
  return {};
}

Result<void> writeNewFileAt(int folder, const std::string& name, std::string_view bytes,
                            const fs::path& shown) {
  constexpr mode_t newFileMode = 0666;  // less the umask, which the kernel takes off
  int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    newFileMode);
  if (fd < 0) return cannotWrite(shown, systemWords(errno));
  Result<void> written = writeAll(fd, bytes);
  std::string why = written ? "" : written.error().message;
  // Started now, so that the sync of the whole folder later finds little left to wait for. A
  // file system without it writes back on its own.
  if (why.empty()) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  if (::close(fd) != 0 && why.empty()) why = systemWords(errno);
  if (!why.empty()) {
    ::unlinkat(folder, name.c_str(), 0);
    return cannotWrite(shown, why);
  }
  return {};
}

namespace {

// A fresh file in the folder open as `folder`, of a name made from `stem` and random letters,
// with `mode` less the umask; -1 with errno set when none could be made.
int makeTemporaryAt(int folder, const std::string& stem, mode_t mode, std::string& name) {
  constexpr std::string_view letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = "." + stem + ".";
    for (int i = 0; i < 6; ++i) name += letters[random() % letters.size()];
    int fd =
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// `bytes` as the file `name` of the folder, through a temporary file there that is synced and
// then renamed over it: with the mode of the file it replaces, else what the umask leaves.
Result<void> replaceAt(int folder, const std::string& name, std::string_view bytes,
                       std::optional<mode_t> mode, const fs::path& shown) {
  std::string temp;
  FileDescriptor file(makeTemporaryAt(folder, name, mode ? 0600 : 0666, temp));
  if (!file) return cannotWrite(shown, systemWords(errno));
  Result<void> written = writeAll(file.get(), bytes);
  std::string why = written ? "" : written.error().message;
  if (why.empty() && mode && ::fchmod(file.get(), *mode) != 0) why = systemWords(errno);
  if (why.empty() && ::fsync(file.get()) != 0) why = systemWords(errno);
  if (!file.close() && why.empty()) why = systemWords(errno);
  if (why.empty() && ::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
    why = systemWords(errno);
  }
  if (!why.empty()) {
    ::unlinkat(folder, temp.c_str(), 0);
    return cannotWrite(shown, why);
  }
  return {};
}

}  // namespace

Result<void> saveFileAt(int folder, const std::string& name, std::string_view bytes,
                        const std::string& keptName, const fs::path& shown) {
  struct stat status {};
  std::optional<mode_t> mode;
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(status.st_mode)) {
      return cannotWrite(shown, S_ISLNK(status.st_mode) ? "it is a link, which is not followed"
                                                        : "it is not a regular file");
    }
    mode = status.st_mode & 07777;
    Result<FileHead> before = readFileHeadAt(folder, name, static_cast<size_t>(status.st_size));
    if (!before) return cannotWrite(shown, before.error().message);
    const fs::path keptShown = shown.parent_path() / keptName;
    if (Result<void> kept = replaceAt(folder, keptName, asText(before->bytes), mode, keptShown);
        !kept) {
      return kept;
    }
  } else if (errno != ENOENT) {
    return cannotWrite(shown, systemWords(errno));
  }
  if (Result<void> saved = replaceAt(folder, name, bytes, mode, shown); !saved) {
    return saved;
  }
  if (::fsync(folder) != 0) return cannotWrite(shown, systemWords(errno));
  return {};
}

// The names in the folder open as `folder`, "." and ".." left out.
Result<std::vector<std::string>> folderNames(int folder) {
  int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return Failure{systemWords(errno)};
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return Failure{systemWords(errno)};
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

Result<void> syncFilesAt(int folder, const fs::path& shown) {
  Result<std::vector<std::string>> names = folderNames(folder);
  if (!names) return cannotWrite(shown, names.error().message);
  // Each sync waits for the disk to flush its cache, the time of a screen's encoding; syncs
  // that wait together share the flushes, so they wait on many threads at once.
  constexpr size_t mostWaiting = 32;
  std::atomic<size_t> next{0};
  std::mutex failureLock;
  std::optional<std::pair<size_t, Failure>> failure;  // the first name's that failed
  auto syncSome = [&] {
    // A signal that came ends the syncing.
    for (size_t i = next++; i < names->size() && pendingInterruption() == 0; i = next++) {
      const std::string& name = (*names)[i];
      // Nothing there is followed out of the folder, and nothing there makes the open wait.
      int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      struct stat status {};
      if (fd >= 0 && ::fstat(fd, &status) == 0 && (!S_ISREG(status.st_mode) || ::fsync(fd) == 0)) {
        ::close(fd);
        continue;
      }
      Failure failed = cannotWrite(shown / name, systemWords(errno));
      if (fd >= 0) ::close(fd);
      const std::lock_guard lock(failureLock);
      if (!failure || i < failure->first) failure.emplace(i, std::move(failed));
    }
  };
  {
    std::vector<std::jthread> waiting;
    for (size_t i = 1; i < std::min(mostWaiting, names->size()); ++i)
      waiting.emplace_back(syncSome);
    syncSome();
  }
  throwIfInterrupted();
  if (failure) return failure->second;
  if (::fsync(folder) != 0) return cannotWrite(shown, systemWords(errno));
  return {};
}

Result<void> writeFile(const fs::path& path, std::string_view bytes) {
  const FileToWrite file{path, bytes};
  return writeFiles(std::span(&file, 1));
}

Result<void> writeFile(const fs::path& path, std::span<const uint8_t> bytes) {
  return writeFile(path, asText(bytes));
}

Result<void> checkWritableFolder(const fs::path& folder) {
  std::string temp = temporaryPattern(folder);
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Failure{systemWords(errno)};
  ::close(fd);
  ::unlink(temp.c_str());
  return {};
}

Result<void> writePngFile(const fs::path& path, const screen::Image& image,
                          std::string_view description) {
  Result<std::vector<uint8_t>> png = screen::encodePng(image, description);
  if (!png) return cannotWrite(path, png.error().message);
  return writeFile(path, *png);
}

}  // namespace tale::story
