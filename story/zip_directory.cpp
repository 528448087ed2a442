#include "story/zip_directory.h"

#include <algorithm>

namespace tale::story {

namespace {

constexpr uint32_t endSignature = 0x06054b50;
constexpr uint32_t entrySignature = 0x02014b50;
constexpr uint32_t localSignature = 0x04034b50;
constexpr uint32_t zip64LocatorSignature = 0x07064b50;
constexpr size_t endBytes = 22;
constexpr size_t entryBytes = 46;
constexpr size_t localBytes = 30;
constexpr size_t zip64LocatorBytes = 20;
constexpr size_t longestComment = 0xFFFF;
// The host system of an entry made on Unix, whose external attributes hold its mode.
constexpr unsigned unixHost = 3;
constexpr uint32_t modeType = 0170000;
constexpr uint32_t modeFolder = 0040000;
constexpr uint32_t modeFile = 0100000;

uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Exactly `length` bytes from `offset`, all within the archive.
std::optional<std::vector<uint8_t>> exactly(const ArchiveBytesAt& bytesAt, uint64_t archiveSize,
                                            uint64_t offset, size_t length) {
  if (offset > archiveSize || length > archiveSize - offset) return std::nullopt;
  std::optional<std::vector<uint8_t>> bytes = bytesAt(offset, length);
  if (!bytes || bytes->size() != length) return std::nullopt;
  return bytes;
}

ZipEntryKind kindOf(uint16_t madeBy, uint32_t externalAttributes, const std::string& path) {
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return ZipEntryKind::folder;
  if ((madeBy >> 8) == unixHost) {
    const uint32_t mode = externalAttributes >> 16;
    if ((mode & modeType) == modeFolder) return ZipEntryKind::folder;
    if ((mode & modeType) != 0 && (mode & modeType) != modeFile) return ZipEntryKind::other;
  }
  return ZipEntryKind::file;
}

}  // namespace

Result<ZipDirectory> readZipDirectory(uint64_t archiveSize, const ArchiveBytesAt& bytesAt,
                                      size_t maxEntries) {
  const Failure notZip{"it is not a zip archive"};
  if (archiveSize < endBytes) return notZip;
  // The end record is the last thing in the archive but for its comment.
  const size_t tailBytes =
      static_cast<size_t>(std::min<uint64_t>(archiveSize, endBytes + longestComment));
  const uint64_t tailStart = archiveSize - tailBytes;
  std::optional<std::vector<uint8_t>> tail = exactly(bytesAt, archiveSize, tailStart, tailBytes);
  if (!tail) return Failure{"it cannot be read"};
  size_t end = tailBytes - endBytes + 1;
  bool found = false;
  while (end-- > 0) {
    if (u32(*tail, end) == endSignature && end + endBytes + u16(*tail, end + 20) <= tailBytes) {
      found = true;
      break;
    }
  }
  if (!found) return notZip;
  if (end >= zip64LocatorBytes && u32(*tail, end - zip64LocatorBytes) == zip64LocatorSignature) {
    return Failure{"it is a zip64 archive, which is not read here"};
  }
  const uint16_t disk = u16(*tail, end + 4);
  const uint16_t directoryDisk = u16(*tail, end + 6);
  const uint16_t entriesHere = u16(*tail, end + 8);
  const uint16_t entryCount = u16(*tail, end + 10);
  if (disk != 0 || directoryDisk != 0 || entriesHere != entryCount) {
    return Failure{"it is split over several disks"};
  }
  ZipDirectory directory;
  if (entryCount > maxEntries) {
    directory.tooMany = true;
    return directory;
  }
  const uint64_t directorySize = u32(*tail, end + 12);
  const uint64_t directoryStart = u32(*tail, end + 16);
  const uint64_t endAt = tailStart + end;
  if (directoryStart > endAt || directorySize > endAt - directoryStart) {
    return Failure{"its directory lies outside it"};
  }
  std::optional<std::vector<uint8_t>> listing =
      exactly(bytesAt, archiveSize, directoryStart, static_cast<size_t>(directorySize));
  if (!listing) return Failure{"its directory cannot be read"};
  const Failure damaged{"its directory is damaged"};
  size_t at = 0;
  for (uint16_t i = 0; i < entryCount; ++i) {
    if (listing->size() - at < entryBytes || u32(*listing, at) != entrySignature) return damaged;
    const size_t nameLength = u16(*listing, at + 28);
    const size_t extraLength = u16(*listing, at + 30);
    const size_t commentLength = u16(*listing, at + 32);
    const size_t whole = entryBytes + nameLength + extraLength + commentLength;
    if (listing->size() - at < whole) return damaged;
    ZipEntry entry;
    entry.path.assign(reinterpret_cast<const char*>(listing->data() + at + entryBytes), nameLength);
    entry.kind = kindOf(u16(*listing, at + 4), u32(*listing, at + 38), entry.path);
    entry.encrypted = (u16(*listing, at + 8) & 1) != 0;
    entry.method = u16(*listing, at + 10);
    entry.compressedSize = u32(*listing, at + 20);
    entry.size = u32(*listing, at + 24);
    entry.localHeader = u32(*listing, at + 42);
    if (entry.localHeader > directoryStart ||
        entry.compressedSize > directoryStart - entry.localHeader) {
      return Failure{"an entry lies outside it"};
    }
    directory.entries.push_back(std::move(entry));
    at += whole;
  }
  return directory;
}

Result<uint64_t> zipEntryData(const ZipEntry& entry, uint64_t archiveSize,
                              const ArchiveBytesAt& bytesAt) {
  std::optional<std::vector<uint8_t>> header =
      exactly(bytesAt, archiveSize, entry.localHeader, localBytes);
  if (!header || u32(*header, 0) != localSignature) {
    return Failure{"the entry '" + entry.path + "' is damaged"};
  }
  const uint64_t data = entry.localHeader + localBytes + u16(*header, 26) + u16(*header, 28);
  if (data > archiveSize || entry.compressedSize > archiveSize - data) {
    return Failure{"the entry '" + entry.path + "' lies outside it"};
  }
  return data;
}

}  // namespace tale::story
