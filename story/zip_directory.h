// The entries of a zip archive, from its central directory: for a reader of archives that
// gets its bytes a piece at a time (the web page, from the browser's files) and has no
// library for the format. Every offset and size is checked against the archive's own size
// before it is used; zip64 archives and archives split over several disks are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace tale::story {

// `length` bytes of the archive from `offset`, fewer only at its end; none when they cannot be
// read.
using ArchiveBytesAt =
    std::function<std::optional<std::vector<uint8_t>>(uint64_t offset, size_t length)>;

enum class ZipEntryKind { file, folder, other };  // other: a link, a device

inline constexpr uint16_t zipStored = 0;
inline constexpr uint16_t zipDeflated = 8;

struct ZipEntry {
  std::string path;  // as the archive names it
  ZipEntryKind kind = ZipEntryKind::file;
  uint16_t method = zipStored;
  bool encrypted = false;
  uint64_t compressedSize = 0;
  uint64_t size = 0;
  uint64_t localHeader = 0;  // the offset of its local header
};

// The entries in the order of the central directory; at most `maxEntries` of them, else a
// failure that says so. A failure says why, for the caller to put after the archive's name.
struct ZipDirectory {
  std::vector<ZipEntry> entries;
  bool tooMany = false;  // more than maxEntries: no entry is listed
};
Result<ZipDirectory> readZipDirectory(uint64_t archiveSize, const ArchiveBytesAt& bytesAt,
                                      size_t maxEntries);

// Where the entry's data begins, from its local header; a failure says why.
Result<uint64_t> zipEntryData(const ZipEntry& entry, uint64_t archiveSize,
                              const ArchiveBytesAt& bytesAt);

}  // namespace tale::story
