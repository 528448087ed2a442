#include "pc/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

namespace tale::pc {

namespace fs = std::filesystem;

namespace {

bool plainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

bool inside(const fs::path& folder, const fs::path& candidate) {
  auto [end, _] = std::mismatch(folder.begin(), folder.end(), candidate.begin(), candidate.end());
  return end == folder.end();
}

ssize_t retrying(ssize_t (*op)(int, void*, size_t), int fd, void* data, size_t size) {
  ssize_t n;
  do {
    n = op(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

DosFiles::DosFiles(fs::path folder) : folder_(std::move(folder)) {}

DosFiles::~DosFiles() {
  for (OpenFile& f : files_) {
    if (f.descriptor >= 0) ::close(f.descriptor);
  }
}

std::optional<fs::path> DosFiles::resolve(std::string_view name, bool mustExist) const {
  if (!plainName(name)) return std::nullopt;
  std::error_code ec;
  fs::path base = fs::canonical(folder_, ec);
  if (ec) return std::nullopt;
  fs::path candidate = base / fs::path(std::string(name));
  if (!fs::exists(fs::symlink_status(candidate, ec))) {
    // DOS names know no letter case: look for a name that differs only in case.
    std::vector<std::string> matches;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
      std::string entry = it->path().filename().string();
      if (sameIgnoringCase(entry, name)) matches.push_back(entry);
    }
    if (!matches.empty()) {
      std::sort(matches.begin(), matches.end());
      candidate = base / matches.front();
    } else if (mustExist) {
      return std::nullopt;
    }
  }
  fs::path real = fs::weakly_canonical(candidate, ec);
  if (ec || !inside(base, real) || real == base) return std::nullopt;
  return candidate;
}

std::optional<uint16_t> DosFiles::fault(FileOperation op, std::string_view name) const {
  return faultHook_ ? faultHook_(op, name) : std::nullopt;
}

int16_t DosFiles::install(int descriptor, std::string_view name) {
  for (size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].descriptor < 0) {
      files_[i] = {descriptor, std::string(name)};
      return static_cast<int16_t>(firstHandle + i);
    }
  }
  ::close(descriptor);  // DOS: too many open files
  return -1;
}

DosFiles::OpenFile* DosFiles::lookup(int16_t handle) {
  if (handle < firstHandle || handle >= firstHandle + static_cast<int>(files_.size())) {
    return nullptr;
  }
  OpenFile& f = files_[static_cast<size_t>(handle - firstHandle)];
  return f.descriptor >= 0 ? &f : nullptr;
}

int16_t DosFiles::open(std::string_view name, uint8_t access) {
  if (fault(FileOperation::open, name)) return -1;
  static constexpr int modes[] = {O_RDONLY, O_WRONLY, O_RDWR};
  if (access > 2) return -1;
  auto path = resolve(name);
  if (!path) return -1;
  int fd = ::open(path->c_str(), modes[access] | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  // Only ordinary files: a folder, a device or a pipe in place of a file fails like a missing one.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return install(fd, name);
}

int16_t DosFiles::create(std::string_view name, uint16_t attributes) {
  (void)attributes;  // DOS attributes (read-only, hidden, ...) have no host meaning here
  if (fault(FileOperation::create, name)) return -1;
  auto path = resolve(name, false);
  if (!path) return -1;
  std::error_code ec;
  if (fs::exists(*path, ec) && !fs::is_regular_file(*path, ec)) return -1;
  int fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return -1;
  return install(fd, name);
}

int16_t DosFiles::read(int16_t handle, std::span<uint8_t> buffer) {
  OpenFile* f = lookup(handle);
  if (!f) return -1;
  size_t wanted = std::min<size_t>(buffer.size(), 0xFFFF);
  auto failAfter = fault(FileOperation::read, f->name);
  if (failAfter) wanted = std::min<size_t>(wanted, *failAfter);
  size_t done = 0;
  while (done < wanted) {
    ssize_t n = retrying(::read, f->descriptor, buffer.data() + done, wanted - done);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (failAfter) return -1;
  // A count of 32,768 or more reads as negative, as the DOS call's signed result does.
  return static_cast<int16_t>(static_cast<uint16_t>(done));
}

int16_t DosFiles::write(int16_t handle, std::span<const uint8_t> buffer) {
  OpenFile* f = lookup(handle);
  if (!f) return -1;
  size_t wanted = std::min<size_t>(buffer.size(), 0xFFFF);
  auto failAfter = fault(FileOperation::write, f->name);
  if (failAfter) wanted = std::min<size_t>(wanted, *failAfter);
  size_t done = 0;
  while (done < wanted) {
    ssize_t n = ::write(f->descriptor, buffer.data() + done, wanted - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<size_t>(n);
  }
  if (failAfter) return -1;
  return static_cast<int16_t>(static_cast<uint16_t>(done));
}

int16_t DosFiles::close(int16_t handle) {
  OpenFile* f = lookup(handle);
  if (!f) return -1;
  bool failed = fault(FileOperation::close, f->name).has_value();
  int result = ::close(f->descriptor);
  *f = {};
  return failed || result != 0 ? -1 : 0;
}

int16_t DosFiles::remove(std::string_view name) {
  if (fault(FileOperation::remove, name)) return -1;
  auto path = resolve(name);
  std::error_code ec;
  if (!path || !fs::is_regular_file(fs::symlink_status(*path, ec))) return -1;
  return fs::remove(*path, ec) && !ec ? 0 : -1;
}

std::optional<uint32_t> DosFiles::seek(int16_t handle, int32_t offset, uint8_t origin) {
  OpenFile* f = lookup(handle);
  if (!f || origin > 2) return std::nullopt;
  if (fault(FileOperation::seek, f->name)) return std::nullopt;
  static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t result = ::lseek(f->descriptor, offset, whence[origin]);
  if (result < 0 || result > 0xFFFFFFFF) return std::nullopt;
  return static_cast<uint32_t>(result);
}

}  // namespace tale::pc
