// The central directory of a zip archive, the list of its entries at its end, read and checked
// before any entry is: an archive is judged by it. Only the archive's last 64 KiB (where the
// record that ends the directory is) and the directory itself are read, and the directory only
// when its size is within the bound, so that a file that is no story's archive (one without a
// directory, a huge sparse file, a directory of a million entries) costs no more than a story.
// Both readers of archives take it: libarchive's walk in the binary, and the web page, which
// gets the bytes a piece at a time and unpacks them in the browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/export.h"
#include "base/result.h"

namespace tale::story {

// Reads the bytes at `offset` of the archive into `into`; false when not all of them could be.
using ArchiveBytesAt = std::function<bool(uint64_t offset, std::span<uint8_t> into)>;

struct ZipDirectoryLimits {
  size_t entries = 0;         // more records than this and the archive is refused
  size_t directoryBytes = 0;  // a larger directory is refused unread
};

// The compression methods whose cost is bounded by what is kept of a file.
inline constexpr uint16_t zipStored = 0;
inline constexpr uint16_t zipDeflated = 8;

// What an entry is: a folder by its name's last '/' or '\\' or by its mode, a link or another
// kind of file (a device, a pipe) by the mode its maker wrote.
enum class ZipEntryKind { file, folder, link, other };

struct ZipDirectoryEntry {
  std::string name;  // as the archive writes it
  ZipEntryKind kind = ZipEntryKind::file;
  uint16_t method = zipStored;
  bool encrypted = false;
  uint64_t packedSize = 0;
  uint64_t size = 0;
  uint64_t localHeader = 0;  // where its local header is in the archive
};

struct ZipDirectory {
  std::vector<ZipDirectoryEntry> entries;
  uint64_t bytesRead = 0;  // of the archive, to come to the decision
};

// Why an archive was refused: `asStory` when it is a zip but no story's (too many entries, too
// large a directory), else it is not a zip that can be read (no directory, a damaged one).
struct ZipDirectoryFailure {
  bool asStory = false;
  std::string why;
};

// The directory of the archive of `size` bytes. Every record is checked: its fields within the
// directory, the entry's bytes before the directory, no more entries than the limit, and as
// many as the end record says.
TALE_EXPORT Result<ZipDirectory, ZipDirectoryFailure> readZipDirectory(
    uint64_t size, const ArchiveBytesAt& readAt, const ZipDirectoryLimits& limits);

// Why the file `entry` cannot be unpacked here (it is encrypted, or packed by a method other
// than storing and deflating), for a message; none when it can.
std::optional<std::string> zipEntryUnreadable(const ZipDirectoryEntry& entry);

// Where the entry's packed bytes begin, after its local header; a failure says why.
Result<uint64_t> zipEntryData(const ZipDirectoryEntry& entry, uint64_t size,
                              const ArchiveBytesAt& readAt);

}  // namespace tale::story
