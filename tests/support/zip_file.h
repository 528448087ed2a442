// Zip archives for tests, written with libarchive: each entry a path and its bytes, a path
// ending in '/' a folder; and the records of the format one by one, for archives that no
// writer makes.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tale::testing {

struct ZipEntry {
  std::string path;
  std::string bytes;
};

enum class ZipCompression { deflate, store };

inline void writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries,
                     ZipCompression compression = ZipCompression::deflate) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  // The compression calls are options of the zip format, so the format has to be set before them.
  if (compression == ZipCompression::store) {
    archive_write_zip_set_compression_store(a);
  } else {
    archive_write_zip_set_compression_deflate(a);
  }
  if (archive_write_open_filename(a, file.c_str()) != ARCHIVE_OK) {
    // No other owner holds the handle, so it is freed before the exception leaves.
    archive_write_free(a);
    throw std::runtime_error("cannot write " + file.string());
  }
  for (const ZipEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.c_str());
    // The path alone tells the kind: "a/" is a folder and "a" a file. An empty path counts as a
    // file, and back() is not called on it.
    const bool folder = !e.path.empty() && e.path.back() == '/';
    archive_entry_set_filetype(entry, folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, folder ? 0755 : 0644);
    // The size is part of the header, so it is set before the header is written, ahead of the
    // bytes.
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.bytes.size()));
    archive_write_header(a, entry);
    if (!folder) archive_write_data(a, e.bytes.data(), e.bytes.size());
    archive_entry_free(entry);
  }
  // Closing writes the zip's central directory, the list by which readers find the entries.
  archive_write_close(a);
  archive_write_free(a);
}

// The records of a zip archive, little-endian as the format has them. Sizes and CRCs are as
// given: nothing checks them.
struct ZipRecordFields {
  std::string name;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t packedSize = 0;
  uint32_t size = 0;
  uint32_t offset = 0;  // of the entry's local header, for the central directory's record
};

inline std::string littleEndian(uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i, value >>= 8) out.push_back(static_cast<char>(value & 0xFF));
  return out;
}

// The CRC-32 that zip archives check their files' bytes by.
inline uint32_t zipCrc(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

inline std::string zipLocalHeader(const ZipRecordFields& f) {
  return "PK\x03\x04" + littleEndian(20, 2) + littleEndian(f.flags, 2) + littleEndian(f.method, 2) +
         littleEndian(0, 4) + littleEndian(f.crc, 4) + littleEndian(f.packedSize, 4) +
         littleEndian(f.size, 4) + littleEndian(f.name.size(), 2) + littleEndian(0, 2) + f.name;
}

inline std::string zipDirectoryRecord(const ZipRecordFields& f) {
  return "PK\x01\x02" + littleEndian(20, 2) + littleEndian(20, 2) + littleEndian(f.flags, 2) +
         littleEndian(f.method, 2) + littleEndian(0, 4) + littleEndian(f.crc, 4) +
         littleEndian(f.packedSize, 4) + littleEndian(f.size, 4) + littleEndian(f.name.size(), 2) +
         littleEndian(0, 12) + littleEndian(f.offset, 4) + f.name;
}

inline std::string zipEndRecord(uint16_t entries, uint32_t directorySize, uint32_t offset) {
  return "PK\x05\x06" + littleEndian(0, 4) + littleEndian(entries, 2) + littleEndian(entries, 2) +
         littleEndian(directorySize, 4) + littleEndian(offset, 4) + littleEndian(0, 2);
}

// Stored files, each a local header and its bytes; with `directory`, the central directory and
// its end record after them.
inline std::string storedZip(const std::vector<ZipEntry>& entries, bool directory = true) {
  std::string body;
  std::string records;
  for (const ZipEntry& e : entries) {
    ZipRecordFields fields{e.path,
                           0,
                           0,
                           zipCrc(e.bytes),
                           static_cast<uint32_t>(e.bytes.size()),
                           static_cast<uint32_t>(e.bytes.size()),
                           static_cast<uint32_t>(body.size())};
    body += zipLocalHeader(fields) + e.bytes;
    records += zipDirectoryRecord(fields);
  }
  if (!directory) return body;
  return body + records +
         zipEndRecord(static_cast<uint16_t>(entries.size()), static_cast<uint32_t>(records.size()),
                      static_cast<uint32_t>(body.size()));
}

}  // namespace tale::testing
