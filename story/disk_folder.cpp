#include "story/disk_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <optional>
#include <system_error>
#include <utility>

#include "base/split.h"

namespace tale::story {

namespace fs = std::filesystem;

namespace {

// As many links on one name as the kernel follows on a path before it gives up.
constexpr int mostLinks = 40;
constexpr mode_t createdMode = 0644;

// The bytes a read or write moved, asked again when a signal broke in; none on a failure.
template <typename Transfer>
std::optional<size_t> transferred(Transfer transfer) {
  ssize_t n;
  do {
    n = transfer();
  } while (n < 0 && errno == EINTR);
  if (n < 0) return std::nullopt;
  return static_cast<size_t>(n);
}

class DiskFile final : public pc::StoryFile {
 public:
  explicit DiskFile(FileDescriptor fd) : fd_(std::move(fd)) {}

  std::optional<size_t> read(std::span<uint8_t> buffer) override {
    return transferred([&] { return ::read(fd_.get(), buffer.data(), buffer.size()); });
  }
  std::optional<size_t> write(std::span<const uint8_t> bytes) override {
    return transferred([&] { return ::write(fd_.get(), bytes.data(), bytes.size()); });
  }
  std::optional<uint64_t> seek(int64_t offset, pc::SeekOrigin origin) override {
    static constexpr std::array<int, 3> whence = {SEEK_SET, SEEK_CUR, SEEK_END};
    off_t result = ::lseek(fd_.get(), offset, whence[static_cast<size_t>(origin)]);
    if (result < 0) return std::nullopt;
    return static_cast<uint64_t>(result);
  }
  std::optional<uint64_t> size() const override {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
  }
  bool close() override { return fd_.close(); }

 private:
  FileDescriptor fd_;
};

pc::OpenFailure failureFor(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return pc::OpenFailure::missing;
    case EXDEV:
      return pc::OpenFailure::outside;
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return pc::OpenFailure::notRegular;
    case EACCES:
    case EPERM:
    case EROFS:
      return pc::OpenFailure::denied;
    default:
      return pc::OpenFailure::failed;
  }
}

// The path's parts, the empty ones between separators left out.
std::deque<std::string> components(std::string_view path) {
  std::deque<std::string> parts;
  for (std::string_view part : splitAt(path, "/")) {
    if (!part.empty()) parts.emplace_back(part);
  }
  return parts;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The text of the link that `link` (opened with O_PATH | O_NOFOLLOW) is.
std::optional<std::string> linkText(int link) {
  std::string text(256, '\0');
  for (;;) {
    ssize_t n = ::readlinkat(link, "", text.data(), text.size());
    if (n < 0) return std::nullopt;
    if (static_cast<size_t>(n) < text.size()) {
      text.resize(static_cast<size_t>(n));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

}  // namespace

DiskFolder::DiskFolder(const fs::path& folder, BeneathLookup lookup)
    : folder_(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), lookup_(lookup) {
  if (!folder_) return;
  std::error_code ec;
  givenRoot_ = withoutTrailingSlashes(fs::absolute(folder, ec).lexically_normal().string());
}

std::vector<std::string> DiskFolder::absoluteRoots() const {
  std::vector<std::string> roots = {givenRoot_};
  // The folder that the descriptor holds, wherever it is now; without /proc, the path given
  // resolved again.
  std::error_code ec;
  fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(folder_.get()), ec);
  if (ec || real.is_relative()) real = fs::canonical(givenRoot_, ec);
  if (!ec) roots.push_back(withoutTrailingSlashes(real.string()));
  return roots;
}

std::vector<std::string> DiskFolder::names() const {
  std::vector<std::string> names;
  if (!folder_) return names;
  // A fresh descriptor each time, so the listing starts at the beginning.
  int fd = ::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

int DiskFolder::openBeneath(const std::string& path, int flags) const {
  if (lookup_ == BeneathLookup::walkOnly) return walkBeneath(path, flags);
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  how.mode = (flags & O_CREAT) != 0 ? createdMode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int attempt = 0; attempt < 3; ++attempt) {
    long fd = ::syscall(SYS_openat2, folder_.get(), path.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    // EAGAIN: a rename raced the lookup. EXDEV: out of the folder, or a link written as an
    // absolute path, which may still name a file of the folder. ENOSYS, EPERM: a kernel or a
    // sandbox without openat2. The walk decides all of these by itself.
    if (errno != EAGAIN) break;
  }
  if (errno == EXDEV || errno == EAGAIN || errno == ENOSYS || errno == EPERM) {
    return walkBeneath(path, flags);
  }
  return -1;
}

// One component at a time, each opened without following links beneath the one before, each
// link read from the descriptor of the link itself: nothing can be swapped between the look
// and the step.
int DiskFolder::walkBeneath(const std::string& path, int flags) const {
  std::vector<FileDescriptor>
      below;  // the folders entered beneath the story folder, innermost last
  auto here = [&] { return below.empty() ? folder_.get() : below.back().get(); };
  std::deque<std::string> pending = components(path);
  int links = 0;
  std::vector<std::string> roots;  // once a link written as an absolute path is met
  while (!pending.empty()) {
    std::string part = std::move(pending.front());
    pending.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      if (below.empty()) {
        errno = EXDEV;
        return -1;
      }
      below.pop_back();
      continue;
    }
    if (pending.empty()) {
      int fd = ::openat(here(), part.c_str(), flags | O_NOFOLLOW, createdMode);
      if (fd >= 0 || errno != ELOOP) return fd;
      // ELOOP: the last component is a link; it is read below.
    }
    FileDescriptor entry(::openat(here(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!entry || ::fstat(entry.get(), &st) != 0) return -1;
    if (S_ISLNK(st.st_mode)) {
      if (++links > mostLinks) {
        errno = ELOOP;
        return -1;
      }
      auto target = linkText(entry.get());
      if (!target || target->empty()) {
        errno = ENOENT;
        return -1;
      }
      if (target->front() == '/') {
        if (roots.empty()) roots = absoluteRoots();
        auto root = std::find_if(roots.begin(), roots.end(), [&](const std::string& r) {
          return target->compare(0, r.size(), r) == 0 &&
                 (target->size() == r.size() || (*target)[r.size()] == '/' || r == "/");
        });
        if (root == roots.end()) {
          errno = EXDEV;
          return -1;
        }
        target->erase(0, root->size());
        below.clear();
      }
      std::deque<std::string> more = components(*target);
      pending.insert(pending.begin(), more.begin(), more.end());
      continue;
    }
    if (pending.empty()) {
      // It was a link a moment ago and is none now: look again.
      if (++links > mostLinks) {
        errno = ELOOP;
        return -1;
      }
      pending.push_front(std::move(part));
      continue;
    }
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return -1;
    }
    below.push_back(std::move(entry));
  }
  // The path ended on a folder (a link to "." or to a subfolder): never a story file.
  errno = EISDIR;
  return -1;
}

pc::OpenedFile DiskFolder::openFound(std::string name, int flags) const {
  FileDescriptor fd(openBeneath(name, flags));
  if (!fd) return {nullptr, failureFor(errno), std::move(name)};
  struct stat st {};
  // Only ordinary files. The open did not wait (O_NONBLOCK) for a pipe's other end.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return {nullptr, pc::OpenFailure::notRegular, std::move(name)};
  }
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return {std::make_unique<DiskFile>(std::move(fd)), pc::OpenFailure::none, std::move(name)};
}

pc::OpenedFile DiskFolder::open(std::string_view name, pc::FileAccess access) {
  if (!pc::isPlainName(name)) return {nullptr, pc::OpenFailure::badName, {}};
  if (!folder_) return {nullptr, pc::OpenFailure::missing, {}};
  static constexpr std::array<int, 3> modes = {O_RDONLY, O_WRONLY, O_RDWR};
  const int flags = modes[static_cast<size_t>(access)] | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  pc::OpenedFile exact = openFound(std::string(name), flags);
  if (exact.failure != pc::OpenFailure::missing) return exact;
  const std::vector<std::string> all = names();
  auto found = pc::matchName(name, all);
  // The name itself is there but leads nowhere (a dangling link): it is the file meant.
  if (!found || *found == name) return exact;
  return openFound(*found, flags);
}

pc::OpenedFile DiskFolder::create(std::string_view name) {
  if (!pc::isPlainName(name)) return {nullptr, pc::OpenFailure::badName, {}};
  if (!folder_) return {nullptr, pc::OpenFailure::missing, {}};
  const std::vector<std::string> all = names();
  std::string found = pc::matchName(name, all).value_or(std::string(name));
  return openFound(std::move(found),
                   O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

bool DiskFolder::remove(std::string_view name) {
  if (!pc::isPlainName(name) || !folder_) return false;
  const std::vector<std::string> all = names();
  auto found = pc::matchName(name, all);
  if (!found) return false;
  struct stat st {};
  // Only an ordinary file, and never through a link: the entry of the folder itself goes.
  if (::fstatat(folder_.get(), found->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode)) {
    return false;
  }
  return ::unlinkat(folder_.get(), found->c_str(), 0) == 0;
}

std::shared_ptr<pc::StorySource> diskFolder(const fs::path& folder) {
  return std::make_shared<DiskFolder>(folder);
}

}  // namespace tale::story
