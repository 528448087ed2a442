#include "tools/zip_writer.h"

#include <libdeflate.h>

#include <limits>
#include <memory>
#include <optional>

namespace tale::tools {

namespace {

// Fields of the zip format, little-endian.
void put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

constexpr uint32_t localHeaderSignature = 0x04034B50;
constexpr uint32_t centralHeaderSignature = 0x02014B50;
constexpr uint32_t endSignature = 0x06054B50;
constexpr uint16_t versionNeeded = 20;  // deflate
constexpr uint16_t methodStored = 0;
constexpr uint16_t methodDeflated = 8;
constexpr uint16_t dosDate = (1 << 5) | 1;  // 1980-01-01, the earliest a zip can say

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};
using Compressor = std::unique_ptr<libdeflate_compressor, FreeCompressor>;
// The strongest of the library's levels: a story is written once and fetched by many.
constexpr int bestLevel = 12;

// The raw deflate stream of `bytes` (no zlib header) when it is shorter than they are; none
// when it would not be, and the file is stored as it is.
std::optional<std::vector<uint8_t>> deflated(libdeflate_compressor& compressor,
                                             std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  std::vector<uint8_t> out(bytes.size() - 1);
  const size_t size =
      libdeflate_deflate_compress(&compressor, bytes.data(), bytes.size(), out.data(), out.size());
  if (size == 0) return std::nullopt;  // it does not fit: no shorter
  out.resize(size);
  return out;
}

}  // namespace

Result<std::vector<uint8_t>> zipArchive(const std::string& folder,
                                        std::span<const story::FileBytes> files) {
  // A story's files are far below the format's 32-bit sizes and 16-bit counts; say so rather
  // than write a damaged archive.
  constexpr size_t mostFiles = std::numeric_limits<uint16_t>::max();
  constexpr size_t mostBytes = std::numeric_limits<uint32_t>::max() / 2;
  if (files.size() > mostFiles) return Failure{"too many files for a zip archive"};
  const Compressor compressor(libdeflate_alloc_compressor(bestLevel));
  if (!compressor) return Failure{"cannot compress: out of memory"};
  std::vector<uint8_t> out, directory;
  for (const story::FileBytes& file : files) {
    if (file.bytes.size() > mostBytes) return Failure{"'" + file.name + "' is too large to zip"};
    const std::string path = folder + "/" + file.name;
    const uint32_t crc = libdeflate_crc32(0, file.bytes.data(), file.bytes.size());
    const std::optional<std::vector<uint8_t>> packed = deflated(*compressor, file.bytes);
    const bool store = !packed;
    const std::span<const uint8_t> data = store ? std::span<const uint8_t>(file.bytes) : *packed;
    const uint32_t offset = static_cast<uint32_t>(out.size());
    if (out.size() + data.size() > mostBytes) return Failure{"the story is too large to zip"};
    // The fields that the local header and the directory's entry share.
    auto common = [&](std::vector<uint8_t>& to) {
      put16(to, 0);  // flags
      put16(to, store ? methodStored : methodDeflated);
      put16(to, 0);  // time
      put16(to, dosDate);
      put32(to, crc);
      put32(to, static_cast<uint32_t>(data.size()));
      put32(to, static_cast<uint32_t>(file.bytes.size()));
      put16(to, static_cast<uint32_t>(path.size()));
      put16(to, 0);  // extra field
    };
    put32(out, localHeaderSignature);
    put16(out, versionNeeded);
    common(out);
    out.insert(out.end(), path.begin(), path.end());
    out.insert(out.end(), data.begin(), data.end());

    put32(directory, centralHeaderSignature);
    put16(directory, versionNeeded);  // made by: MS-DOS, version 2.0
    put16(directory, versionNeeded);
    common(directory);
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory.insert(directory.end(), path.begin(), path.end());
  }
  const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  put32(out, endSignature);
  put16(out, 0);  // this disk
  put16(out, 0);  // the directory's disk
  put16(out, static_cast<uint32_t>(files.size()));
  put16(out, static_cast<uint32_t>(files.size()));
  put32(out, static_cast<uint32_t>(directory.size()));
  put32(out, directoryOffset);
  put16(out, 0);  // comment
  return out;
}

}  // namespace tale::tools
