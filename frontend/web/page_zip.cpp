#include "frontend/web/page_zip.h"

#include <algorithm>

#include "base/decimal.h"
#include "story/archive_story.h"
#include "story/zip_directory.h"

namespace tale::frontend::web {

Result<std::shared_ptr<pc::StorySource>> readPageZip(Page& page, size_t file, uint64_t size,
                                                     const std::string& shownName) {
  story::ArchiveStory story(shownName, {.fileBytes = story::archiveFileBytes});
  const story::ArchiveBytesAt bytesAt = [&](uint64_t offset, size_t length) {
    return page.readFile(file, offset, length);
  };
  Result<story::ZipDirectory> directory =
      story::readZipDirectory(size, bytesAt, story.limits().entries);
  if (!directory) return story.damaged(directory.error().message);
  if (directory->tooMany) return story.tooManyEntries();
  const size_t keep = story.limits().fileBytes;
  for (const story::ZipEntry& entry : directory->entries) {
    if (Result<void> counted = story.countEntry(); !counted) return counted.error();
    if (entry.kind != story::ZipEntryKind::file || !story.wants(entry.path)) continue;
    if (entry.encrypted) return story.damaged("the entry '" + entry.path + "' is encrypted");
    Result<uint64_t> data = story::zipEntryData(entry, size, bytesAt);
    if (!data) return story.damaged(data.error().message);
    std::optional<std::vector<uint8_t>> bytes;
    if (entry.method == story::zipStored) {
      const auto length = static_cast<size_t>(std::min<uint64_t>(entry.compressedSize, keep));
      bytes = page.readFile(file, *data, length);
    } else if (entry.method == story::zipDeflated) {
      bytes = page.inflateFile(file, *data, entry.compressedSize, keep);
    } else {
      return story.damaged("the entry '" + entry.path + "' is compressed in a way (" +
                           decimal(entry.method) + ") that is not read here");
    }
    if (!bytes) return story.damaged("the entry '" + entry.path + "' is damaged");
    story.keep(entry.path, std::move(*bytes), entry.size);
  }
  return story.story();
}

}  // namespace tale::frontend::web
