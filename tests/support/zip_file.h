// Zip archives for tests, written with libarchive: each entry a path and its bytes, a path
// ending in '/' a folder.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <stdexcept>
#include <string>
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

}  // namespace tale::testing
