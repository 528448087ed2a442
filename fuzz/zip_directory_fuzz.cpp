// Fuzzes the zip directory that the web page reads a piece at a time: the input is the archive,
// and every entry's data is located and its stored bytes read. A failure is fine; a crash, a
// read outside the archive, a hang or an entry said to lie outside it is not.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "story/zip_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tale;
  const story::ArchiveBytesAt bytesAt = [&](uint64_t offset,
                                            size_t length) -> std::optional<std::vector<uint8_t>> {
    if (offset > size || length > size - offset) std::abort();
    return std::vector<uint8_t>(data + offset, data + offset + length);
  };
  auto directory = story::readZipDirectory(size, bytesAt, 1024);
  if (!directory) return 0;
  for (const story::ZipEntry& entry : directory->entries) {
    auto at = story::zipEntryData(entry, size, bytesAt);
    if (!at) continue;
    if (*at > size || entry.compressedSize > size - *at) std::abort();
    if (entry.method == story::zipStored)
      (void)bytesAt(*at, static_cast<size_t>(entry.compressedSize));
  }
  return 0;
}
