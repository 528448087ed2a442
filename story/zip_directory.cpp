#include "story/zip_directory.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

namespace tale::story {

namespace {

// The records of the format, by their signatures and fixed sizes.
constexpr uint32_t endSignature = 0x06054B50;
constexpr size_t endBytes = 22;
constexpr size_t longestComment = 0xFFFF;
constexpr uint32_t end64LocatorSignature = 0x07064B50;
constexpr size_t end64LocatorBytes = 20;
constexpr uint32_t end64Signature = 0x06064B50;
constexpr size_t end64Bytes = 56;
constexpr uint32_t recordSignature = 0x02014B50;
constexpr size_t recordBytes = 46;
constexpr uint32_t localHeaderSignature = 0x04034B50;
constexpr size_t localHeaderBytes = 30;
// A link's text is a path, which no system lets grow past this.
constexpr uint64_t longestLink = 4096;
// The general-purpose flags that say an entry is encrypted: traditionally, or strongly.
constexpr uint16_t encryptedFlags = 0x0001 | 0x0040;
// The field of the version that made it that says which system's file modes it wrote.
constexpr uint16_t madeOnUnix = 3;

uint16_t le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t le32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(le16(b, at)) | (static_cast<uint32_t>(le16(b, at + 2)) << 16);
}
uint64_t le64(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint64_t>(le32(b, at)) | (static_cast<uint64_t>(le32(b, at + 4)) << 32);
}

ZipEntryKind kindOf(uint16_t madeBy, uint32_t externalAttributes, const std::string& name) {
  if (!name.empty() && (name.back() == '/' || name.back() == '\\')) return ZipEntryKind::folder;
  if ((madeBy >> 8) != madeOnUnix) return ZipEntryKind::file;
  switch ((externalAttributes >> 16) & S_IFMT) {
    case 0:
    case S_IFREG:
      return ZipEntryKind::file;
    case S_IFDIR:
      return ZipEntryKind::folder;
    case S_IFLNK:
      return ZipEntryKind::link;
    default:
      return ZipEntryKind::other;
  }
}

// The name of a compression method for a message: "bzip2", or "method 77".
std::string zipMethodName(uint16_t method) {
  struct Named {
    uint16_t method;
    const char* name;
  };
  constexpr std::array<Named, 8> names = {{{9, "deflate64"},
                                           {12, "bzip2"},
                                           {14, "lzma"},
                                           {93, "zstd"},
                                           {95, "xz"},
                                           {96, "jpeg"},
                                           {98, "ppmd"},
                                           {99, "aes encryption"}}};
  for (const Named& n : names) {
    if (n.method == method) return n.name;
  }
  return "method " + std::to_string(method);
}

ZipDirectoryFailure damaged(std::string why) {
  return {false, std::move(why)};
}

// Where the directory is, as the end records say.
struct DirectoryPlace {
  uint64_t entries = 0;
  uint64_t size = 0;
  uint64_t offset = 0;  // as written, which a prefix (a self-extractor's) moves
  uint64_t start = 0;   // where it is: right before the record that ends it
};

// Reads `count` bytes at `offset` into a buffer of their own, counted in `read`.
struct TailReader {
  const ArchiveBytesAt& readAt;
  uint64_t& read;

  bool operator()(uint64_t offset, std::vector<uint8_t>& into, size_t count) const {
    into.resize(count);
    read += count;
    return readAt(offset, into);
  }
};

// The zip64 end record that the locator before the end record at `end` points to, in place of
// the end record's 16 and 32-bit fields.
Result<DirectoryPlace, ZipDirectoryFailure> zip64Place(uint64_t end, const TailReader& read) {
  std::vector<uint8_t> locator;
  if (end < end64LocatorBytes || !read(end - end64LocatorBytes, locator, end64LocatorBytes) ||
      le32(locator, 0) != end64LocatorSignature) {
    return damaged("its end record asks for a zip64 record that is not there");
  }
  const uint64_t at = le64(locator, 8);
  std::vector<uint8_t> record;
  if (at > end - end64LocatorBytes || end - end64LocatorBytes - at < end64Bytes ||
      !read(at, record, end64Bytes) || le32(record, 0) != end64Signature) {
    return damaged("its zip64 end record is damaged");
  }
  if (le32(record, 16) != 0 || le32(record, 20) != 0 || le64(record, 24) != le64(record, 32)) {
    return damaged("it is one part of an archive split into several");
  }
  DirectoryPlace place{le64(record, 32), le64(record, 40), le64(record, 48), 0};
  if (place.size > at) return damaged("its central directory does not fit before its end");
  place.start = at - place.size;
  return place;
}

Result<DirectoryPlace, ZipDirectoryFailure> findDirectory(uint64_t size, const TailReader& read) {
  if (size < endBytes) return damaged("it is too short to be a zip archive");
  const uint64_t tailStart = size - std::min<uint64_t>(size, endBytes + longestComment);
  std::vector<uint8_t> tail;
  if (!read(tailStart, tail, static_cast<size_t>(size - tailStart))) {
    return damaged("its end cannot be read");
  }
  // The last end record whose comment fits in the file: a comment may hold a signature.
  for (size_t i = tail.size() - endBytes + 1; i-- > 0;) {
    if (le32(tail, i) != endSignature || i + endBytes + le16(tail, i + 20) > tail.size()) continue;
    const uint64_t end = tailStart + i;
    const uint16_t entries = le16(tail, i + 10);
    const uint32_t directorySize = le32(tail, i + 12);
    const uint32_t offset = le32(tail, i + 16);
    // A field at its largest value may stand for a zip64 record's; without one, the 16 bits of
    // the count are the count (of an archive of 65,535 entries, say).
    if (entries == 0xFFFF || directorySize == 0xFFFFFFFF || offset == 0xFFFFFFFF) {
      Result<DirectoryPlace, ZipDirectoryFailure> large = zip64Place(end, read);
      if (large || directorySize == 0xFFFFFFFF || offset == 0xFFFFFFFF) return large;
    }
    if (le16(tail, i + 4) != 0 || le16(tail, i + 6) != 0 || le16(tail, i + 8) != entries) {
      return damaged("it is one part of an archive split into several");
    }
    if (directorySize > end) return damaged("its central directory does not fit before its end");
    return DirectoryPlace{entries, directorySize, offset, end - directorySize};
  }
  return damaged(
      "it has no central directory (the list of its files at its end): it is cut short, or no "
      "zip archive");
}

// The zip64 extra field's values for the fields of the record that stand at their largest:
// the size, the packed size and the offset of the entry's header, each there only when its
// field is so.
struct Large {
  bool size = false;
  bool packedSize = false;
  bool offset = false;
};
void takeZip64Values(std::span<const uint8_t> extra, Large large, ZipDirectoryEntry& entry,
                     uint64_t& offset) {
  for (size_t at = 0; at + 4 <= extra.size();) {
    const uint16_t id = le16(extra, at);
    const size_t length = le16(extra, at + 2);
    if (at + 4 + length > extra.size()) return;
    if (id == 0x0001) {
      size_t field = at + 4;
      auto take = [&](bool present, uint64_t& value) {
        if (!present || field + 8 > at + 4 + length) return;
        value = le64(extra, field);
        field += 8;
      };
      take(large.size, entry.size);
      take(large.packedSize, entry.packedSize);
      take(large.offset, offset);
      return;
    }
    at += 4 + length;
  }
}

}  // namespace

Result<ZipDirectory, ZipDirectoryFailure> readZipDirectory(uint64_t size,
                                                           const ArchiveBytesAt& readAt,
                                                           const ZipDirectoryLimits& limits) {
  ZipDirectory directory;
  const TailReader read{readAt, directory.bytesRead};
  Result<DirectoryPlace, ZipDirectoryFailure> place = findDirectory(size, read);
  if (!place) return place.error();
  const auto tooMany = [&] {
    return ZipDirectoryFailure{true,
                               "it holds more than " + std::to_string(limits.entries) + " entries"};
  };
  if (place->entries > limits.entries) return tooMany();
  if (place->size > limits.directoryBytes) {
    return ZipDirectoryFailure{true, "its central directory is over " +
                                         std::to_string(limits.directoryBytes / 1024) +
                                         " KiB, more than the entries of a story need"};
  }
  // Where the entries' offsets are counted from: a prefix moves them all alike.
  if (place->offset > place->start) return damaged("its central directory is not where it says");
  const uint64_t shift = place->start - place->offset;

  std::vector<uint8_t> bytes;
  if (!read(place->start, bytes, static_cast<size_t>(place->size))) {
    return damaged("its central directory cannot be read");
  }
  const std::span<const uint8_t> all(bytes);
  for (size_t at = 0; at < all.size();) {
    if (all.size() - at < recordBytes || le32(all, at) != recordSignature) {
      return damaged("its central directory is damaged");
    }
    const std::span<const uint8_t> record = all.subspan(at);
    const size_t nameLength = le16(record, 28);
    const size_t extraLength = le16(record, 30);
    const size_t commentLength = le16(record, 32);
    const size_t length = recordBytes + nameLength + extraLength + commentLength;
    if (length > record.size()) return damaged("its central directory is damaged");
    if (directory.entries.size() == limits.entries) return tooMany();

    ZipDirectoryEntry entry;
    const auto* name = reinterpret_cast<const char*>(record.data() + recordBytes);
    entry.name.assign(name, nameLength);
    entry.method = le16(record, 10);
    entry.encrypted = (le16(record, 8) & encryptedFlags) != 0;
    entry.kind = kindOf(le16(record, 4), le32(record, 38), entry.name);
    const uint32_t packed32 = le32(record, 20);
    const uint32_t size32 = le32(record, 24);
    entry.packedSize = packed32;
    entry.size = size32;
    uint64_t local = le32(record, 42);
    takeZip64Values(record.subspan(recordBytes + nameLength, extraLength),
                    {size32 == 0xFFFFFFFF, packed32 == 0xFFFFFFFF, local == 0xFFFFFFFF}, entry,
                    local);
    // The entry's header and bytes lie before the directory.
    if (local > place->start || local + shift > place->start ||
        place->start - (local + shift) < localHeaderBytes ||
        entry.packedSize > place->start - (local + shift) - localHeaderBytes) {
      return damaged("its central directory names bytes that are not there");
    }
    entry.localHeader = local + shift;
    if (entry.kind == ZipEntryKind::link && entry.packedSize > longestLink) {
      return damaged("a link in it is longer than any path");
    }
    directory.entries.push_back(std::move(entry));
    at += length;
  }
  if (directory.entries.size() != place->entries) {
    return damaged("its central directory holds another number of entries than it says");
  }
  return directory;
}

std::optional<std::string> zipEntryUnreadable(const ZipDirectoryEntry& entry) {
  if (entry.encrypted) return "'" + entry.name + "' in it is encrypted";
  if (entry.method == zipStored || entry.method == zipDeflated) return std::nullopt;
  return "'" + entry.name + "' in it is packed by " + zipMethodName(entry.method) +
         ", which tale does not unpack (it reads stored and deflated files)";
}

Result<uint64_t> zipEntryData(const ZipDirectoryEntry& entry, uint64_t size,
                              const ArchiveBytesAt& readAt) {
  std::array<uint8_t, localHeaderBytes> header{};
  if (entry.localHeader > size || size - entry.localHeader < header.size() ||
      !readAt(entry.localHeader, header) || le32(header, 0) != localHeaderSignature) {
    return Failure{"the header of '" + entry.name + "' in it is damaged"};
  }
  const uint64_t data = entry.localHeader + localHeaderBytes + le16(header, 26) + le16(header, 28);
  if (data > size || entry.packedSize > size - data) {
    return Failure{"'" + entry.name + "' in it names bytes that are not there"};
  }
  return data;
}

}  // namespace tale::story
