// Fuzzes the judging of a zip archive by its central directory and the walks of its entries
// that follow: the web page's, which finds each entry's bytes from its local header, and
// libarchive's in the binary. The input is an archive in memory, read within small limits so
// that inputs of a few KiB reach every one of them. A refusal is fine; a crash, a leak, a hang,
// a read outside the archive, an entry said to lie outside it, a reading that reads or unpacks
// more than its limits allow (or reads more than its bound before it decides), or a file kept
// longer than the limit, is not.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "story/archive/zip_archive.h"
#include "story/zip_directory.h"

namespace {

using namespace tale;

constexpr story::ArchiveLimits limits{.fileBytes = 300,
                                      .entries = 32,
                                      .directoryBytes = 2048,
                                      .readBytes = 64 * 1024,
                                      .unpackedBytes = 128 * 1024};
// The end record's place with its zip64 locator and record, and the directory within its
// bound.
constexpr uint64_t mostToDecide = 22 + 0xFFFF + 20 + 56 + limits.directoryBytes;

// The page's walk: every entry located, its stored bytes read.
void locateEntries(std::span<const uint8_t> archive) {
  const story::ArchiveBytesAt readAt = [&](uint64_t offset, std::span<uint8_t> into) {
    if (offset > archive.size() || into.size() > archive.size() - offset) std::abort();
    std::copy_n(archive.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
    return true;
  };
  auto directory = story::readZipDirectory(
      archive.size(), readAt, {.entries = limits.entries, .directoryBytes = limits.directoryBytes});
  if (!directory) return;
  if (directory->bytesRead > mostToDecide) std::abort();
  for (const story::ZipDirectoryEntry& entry : directory->entries) {
    auto at = story::zipEntryData(entry, archive.size(), readAt);
    if (!at) continue;
    if (*at > archive.size() || entry.packedSize > archive.size() - *at) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  locateEntries(std::span(data, size));
  // A block unpacked counts whole, the one past the limit included.
  constexpr uint64_t largestBlock = 256 * 1024;
  story::ArchiveCost cost;
  auto source = story::readZipArchive(std::span(data, size), "input", limits, &cost);
  if (cost.decisionBytes > mostToDecide || cost.readBytes > limits.readBytes ||
      cost.unpackedBytes > limits.unpackedBytes + largestBlock) {
    std::abort();
  }
  if (!source) return 0;
  const std::vector<std::string> names = (*source)->names();
  if (names.size() > limits.entries) std::abort();
  for (const std::string& name : names) {
    pc::OpenedFile opened = (*source)->open(name, pc::FileAccess::read);
    if (!opened.file) std::abort();
    auto bytes = pc::readUpTo(*opened.file, limits.fileBytes + 1);
    if (!bytes || bytes->size() > limits.fileBytes) std::abort();
  }
  return 0;
}
