#include "story/archive/zip_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_descriptor.h"
#include "base/interruption.h"
#include "base/system_words.h"
#include "story/archive_story.h"
#include "story/zip_directory.h"

namespace tale::story {

namespace {

// What the archive's reader is handed at a time: enough for any story file, and little enough
// that an entry's first bytes cost no more than a few blocks.
constexpr size_t blockBytes = 16 * 1024;

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveFree>;

// A limit for a message: "32 MiB", or "64 KiB" for less than a mebibyte.
std::string sizeText(size_t bytes) {
  return bytes >= (size_t{1} << 20) ? std::to_string(bytes >> 20) + " MiB"
                                    : std::to_string(bytes >> 10) + " KiB";
}

// The archive's bytes, from a file's descriptor or from memory, for the directory's reading and
// for libarchive's: what is read is counted against the limit, and a signal that comes ends
// the reading at the next block.
class ArchiveInput {
 public:
  ArchiveInput(int fd, uint64_t size, const ArchiveLimits& limits, ArchiveCost& cost)
      : fd_(fd), size_(size), limits_(limits), cost_(cost), block_(blockBytes) {}
  ArchiveInput(std::span<const uint8_t> bytes, const ArchiveLimits& limits, ArchiveCost& cost)
      : bytes_(bytes), size_(bytes.size()), limits_(limits), cost_(cost) {}

  uint64_t size() const { return size_; }
  bool overLimit() const { return overLimit_; }

  bool readAt(uint64_t offset, std::span<uint8_t> into) const {
    if (offset > size_ || into.size() > size_ - offset) return false;
    if (fd_ < 0) {
      std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
      return true;
    }
    for (size_t done = 0; done < into.size();) {
      const ssize_t n =
          ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR && pendingInterruption() == 0) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // Hands libarchive this input.
  int open(archive* a) {
    archive_read_set_callback_data(a, this);
    archive_read_set_read_callback(a, read);
    archive_read_set_seek_callback(a, seek);
    archive_read_set_skip_callback(a, skip);
    return archive_read_open1(a);
  }

 private:
  static la_ssize_t read(archive* a, void* data, const void** buffer) {
    auto& self = *static_cast<ArchiveInput*>(data);
    if (pendingInterruption() != 0) {
      archive_set_error(a, EINTR, "interrupted");
      return -1;
    }
    const size_t count = static_cast<size_t>(
        std::min<uint64_t>(blockBytes, self.size_ - std::min(self.position_, self.size_)));
    if (count == 0) return 0;
    if (self.cost_.readBytes + count > self.limits_.readBytes) {
      self.overLimit_ = true;
      archive_set_error(a, EFBIG, "read past the limit");
      return -1;
    }
    if (self.fd_ < 0) {
      *buffer = self.bytes_.data() + self.position_;
    } else {
      if (!self.readAt(self.position_, std::span(self.block_).first(count))) {
        archive_set_error(a, errno != 0 ? errno : EIO, "%s", systemWords(errno).c_str());
        return -1;
      }
      *buffer = self.block_.data();
    }
    self.position_ += count;
    self.cost_.readBytes += count;
    return static_cast<la_ssize_t>(count);
  }

  static la_int64_t seek(archive*, void* data, la_int64_t offset, int whence) {
    auto& self = *static_cast<ArchiveInput*>(data);
    la_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<la_int64_t>(self.position_);
    if (whence == SEEK_END) base = static_cast<la_int64_t>(self.size_);
    if (offset < -base) return ARCHIVE_FATAL;
    self.position_ = static_cast<uint64_t>(base + offset);
    return static_cast<la_int64_t>(self.position_);
  }

  static la_int64_t skip(archive*, void* data, la_int64_t request) {
    auto& self = *static_cast<ArchiveInput*>(data);
    const uint64_t left = self.size_ - std::min(self.position_, self.size_);
    const auto skipped =
        std::min<uint64_t>(static_cast<uint64_t>(std::max<la_int64_t>(request, 0)), left);
    self.position_ += skipped;
    return static_cast<la_int64_t>(skipped);
  }

  int fd_ = -1;
  std::span<const uint8_t> bytes_;
  uint64_t size_;
  uint64_t position_ = 0;
  const ArchiveLimits& limits_;
  ArchiveCost& cost_;
  std::vector<uint8_t> block_;
  bool overLimit_ = false;
};

class ZipReading {
 public:
  ZipReading(ArchiveInput& input, std::string shown, const ArchiveLimits& limits, ArchiveCost& cost)
      : input_(input),
        story_(shown, limits),
        shown_(std::move(shown)),
        limits_(limits),
        cost_(cost) {}

  Result<std::shared_ptr<pc::StorySource>> read() {
    const ArchiveBytesAt readAt = [this](uint64_t offset, std::span<uint8_t> into) {
      return input_.readAt(offset, into);
    };
    Result<ZipDirectory, ZipDirectoryFailure> directory =
        readZipDirectory(input_.size(), readAt, story_.directoryLimits());
    cost_.decisionBytes = directory ? directory->bytesRead : 0;
    throwIfInterrupted();
    if (!directory) return story_.refused(directory.error());
    if (Result<void> readable = story_.readable(*directory); !readable) return readable.error();
    // An archive of nothing is its end record alone, which libarchive takes for no zip.
    if (directory->entries.empty()) return story_.story();
    ArchiveHandle a(archive_read_new());
    if (!a) return Failure{"cannot read '" + shown_ + "': out of memory"};
    // The archive read through its central directory, entry by entry, seeking past what is
    // not kept.
    archive_read_support_format_zip_seekable(a.get());
    if (input_.open(a.get()) != ARCHIVE_OK) return damaged(a.get());
    return readEntries(a.get());
  }

 private:
  Failure damaged(archive* a) const {
    throwIfInterrupted();
    if (input_.overLimit()) {
      return Failure{"cannot read '" + shown_ + "' as a story: its entries ask for more than " +
                     sizeText(limits_.readBytes) + " to be read, far more than a story's"};
    }
    // libarchive's own words follow, in the case of tale's messages.
    const std::string why =
        inOurCase(archive_error_string(a) != nullptr ? archive_error_string(a) : "");
    return story_.damaged(why.empty() ? "the archive is damaged"
                                      : "the archive is damaged: " + why);
  }

  // An entry whose bytes do not unpack: libarchive's words are its inflater's ("ZIP
  // decompression failed (-3)"), so the entry is named instead.
  Failure damagedEntry(archive* a, std::string_view path) const {
    if (input_.overLimit()) return damaged(a);
    throwIfInterrupted();
    return story_.damaged("the archive is damaged: its entry '" + std::string(path) +
                          "' does not unpack to the bytes it holds");
  }

  // The first bytes of the entry at hand, as many as are kept: its blocks are unpacked one at
  // a time, and each counts against the limit whole.
  Result<std::vector<uint8_t>> readData(archive* a, std::string_view path) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < limits_.fileBytes) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      const int status = archive_read_data_block(a, &block, &size, &offset);
      if (status == ARCHIVE_EOF) break;
      // A warning here is a damaged entry: its CRC or its size is not what the archive says.
      if (status != ARCHIVE_OK || offset < 0) return damagedEntry(a, path);
      cost_.unpackedBytes += size;
      if (cost_.unpackedBytes > limits_.unpackedBytes) {
        return Failure{"cannot read '" + shown_ + "' as a story: its entries unpack to more than " +
                       sizeText(limits_.unpackedBytes) + ", far more than a story's"};
      }
      // A gap before a block (which zip entries have not) reads as zeros.
      const auto start =
          static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(offset), limits_.fileBytes));
      const size_t taken = std::min(size, limits_.fileBytes - start);
      bytes.resize(std::max(bytes.size(), start + taken));
      std::copy_n(static_cast<const uint8_t*>(block), taken,
                  bytes.begin() + static_cast<std::ptrdiff_t>(start));
    }
    bytes.shrink_to_fit();
    return bytes;
  }

  // Reads every entry's header and the first bytes of each regular file that may be the
  // story's.
  Result<std::shared_ptr<pc::StorySource>> readEntries(archive* a) {
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(a, &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
      throwIfInterrupted();
      const char* path = archive_entry_pathname(entry);
      if (path == nullptr || archive_entry_filetype(entry) != AE_IFREG) continue;
      if (!story_.wants(path)) continue;
      Result<std::vector<uint8_t>> bytes = readData(a, path);
      if (!bytes) return bytes.error();
      std::optional<uint64_t> declared;
      if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0) {
        declared = static_cast<uint64_t>(archive_entry_size(entry));
      }
      story_.keep(path, std::move(*bytes), declared);
    }
    if (status != ARCHIVE_EOF) return damaged(a);
    return story_.story();
  }

  ArchiveInput& input_;
  ArchiveStory story_;
  std::string shown_;
  const ArchiveLimits& limits_;
  ArchiveCost& cost_;
};

}  // namespace

Result<std::shared_ptr<pc::StorySource>> readZipArchive(const std::filesystem::path& file,
                                                        const ArchiveLimits& limits,
                                                        ArchiveCost* cost) {
  const std::string shown = file.string();
  // Not blocking on a pipe or a device that stands at the name: only a regular file is read.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) {
    return Failure{"cannot read '" + shown + "': " + systemWords(errno)};
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    return Failure{"cannot read '" + shown + "': " + systemWords(errno)};
  }
  if (!S_ISREG(info.st_mode)) {
    return Failure{"cannot read '" + shown + "': it is not a file"};
  }
  ArchiveCost counted;
  ArchiveInput input(fd.get(), static_cast<uint64_t>(info.st_size), limits,
                     cost != nullptr ? *cost : counted);
  return ZipReading(input, shown, limits, cost != nullptr ? *cost : counted).read();
}

Result<std::shared_ptr<pc::StorySource>> readZipArchive(std::span<const uint8_t> bytes,
                                                        const std::string& shownName,
                                                        const ArchiveLimits& limits,
                                                        ArchiveCost* cost) {
  ArchiveCost counted;
  ArchiveInput input(bytes, limits, cost != nullptr ? *cost : counted);
  return ZipReading(input, shownName, limits, cost != nullptr ? *cost : counted).read();
}

}  // namespace tale::story
