/*
 * Builds a story from a zip in the page's file: the directory is read first, the story's own rules
 * judge it, and only then are the wanted entries fetched one by one. The first failure ends the
 * reading, so a story with a damaged wanted entry is refused whole.
 */
#include "frontend/web/page_zip.h"

#include <algorithm>

#include "story/archive_story.h"
#include "story/zip_directory.h"

namespace tale::frontend::web {

Result<std::shared_ptr<pc::StorySource>> readPageZip(Page& page, size_t file, uint64_t size,
                                                     const std::string& shownName) {
  story::ArchiveStory story(shownName, {.fileBytes = story::archiveFileBytes});
  const story::ArchiveBytesAt readAt = [&](uint64_t offset, std::span<uint8_t> into) {
    std::optional<std::vector<uint8_t>> bytes = page.readFile(file, offset, into.size());
    // A short read counts as a failure, since the rest of `into` would stay unfilled.
    if (!bytes || bytes->size() != into.size()) return false;
    std::copy(bytes->begin(), bytes->end(), into.begin());
    return true;
  };
  auto directory = story::readZipDirectory(size, readAt, story.directoryLimits());
  if (!directory) return story.refused(directory.error());
  if (Result<void> readable = story.readable(*directory); !readable) return readable.error();
  const size_t keep = story.limits().fileBytes;
  for (const story::ZipDirectoryEntry& entry : directory->entries) {
    if (entry.kind != story::ZipEntryKind::file || !story.wants(entry.name)) continue;
    Result<uint64_t> data = story::zipEntryData(entry, size, readAt);
    if (!data) return story.damaged(data.error().message);
    std::optional<std::vector<uint8_t>> bytes;
    if (entry.method == story::zipStored) {
      // The minimum is taken in 64 bits, so a packed size too big for size_t is capped at `keep`
      // before the cast can cut it.
      const auto length = static_cast<size_t>(std::min<uint64_t>(entry.packedSize, keep));
      bytes = page.readFile(file, *data, length);
    } else {
      bytes = page.inflateFile(file, *data, entry.packedSize, keep);
    }
    if (!bytes) return story.damaged("'" + entry.name + "' in it is damaged");
    // The bytes may stop at `keep`, so the entry's full size goes along with them.
    story.keep(entry.name, std::move(*bytes), entry.size);
  }
  return story.story();
}

}  // namespace tale::frontend::web
