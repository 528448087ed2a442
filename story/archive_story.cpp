#include "story/archive_story.h"

#include <algorithm>

#include "base/split.h"

namespace tale::story {

namespace {

// Archives made on a Mac carry a shadow folder of resource forks beside the real one; it is
// not a second folder of the story.
constexpr std::string_view resourceForkFolder = "__MACOSX";

// The path's parts, "." parts and separators of either kind left out ("./a\\b" is a, b).
std::vector<std::string> pathParts(std::string_view path) {
  std::vector<std::string> parts;
  for (std::string_view part : splitAt(path, "/\\")) {
    if (!part.empty() && part != ".") parts.emplace_back(part);
  }
  return parts;
}

}  // namespace

ArchiveStory::ArchiveStory(std::string shownName, ArchiveLimits limits)
    : shownName_(std::move(shownName)), limits_(limits) {}

ZipDirectoryLimits ArchiveStory::directoryLimits() const {
  return {.entries = limits_.entries, .directoryBytes = limits_.directoryBytes};
}

Failure ArchiveStory::refused(const ZipDirectoryFailure& failure) const {
  if (!failure.asStory) return damaged(failure.why);
  return Failure{"cannot read '" + shownName_ + "' as a story: " + failure.why};
}

Result<void> ArchiveStory::readable(const ZipDirectory& directory) const {
  for (const ZipDirectoryEntry& entry : directory.entries) {
    if (entry.kind != ZipEntryKind::file) continue;
    if (std::optional<std::string> why = zipEntryUnreadable(entry)) {
      return Failure{"cannot read '" + shownName_ + "': " + *why};
    }
  }
  return {};
}

bool ArchiveStory::wants(std::string_view path) {
  const std::vector<std::string> parts = pathParts(path);
  if (parts.empty() || parts.front() == resourceForkFolder) return false;
  if (parts.size() > 1) folders_.insert(parts.front());
  if (parts.size() == 1) topFiles_ = true;
  return parts.size() <= 2;
}

void ArchiveStory::keep(std::string_view path, std::vector<uint8_t> bytes,
                        std::optional<uint64_t> declaredSize) {
  std::vector<std::string> parts = pathParts(path);
  Candidate candidate{parts.size() == 2 ? parts.front() : std::string(), {parts.back(), {}}};
  // A file cut at the limit is as long as its entry says, and at least one byte longer than
  // what is kept; a declared size is only believed for that message, never for a read.
  if (bytes.size() >= limits_.fileBytes) {
    bytes.resize(limits_.fileBytes);
    candidate.file.fullSize = std::max<uint64_t>(declaredSize.value_or(0), bytes.size() + 1);
  }
  candidate.file.bytes = std::move(bytes);
  candidates_.push_back(std::move(candidate));
}

std::shared_ptr<pc::StorySource> ArchiveStory::story() {
  std::string place;
  if (!topFiles_ && folders_.size() == 1) place = *folders_.begin();
  std::vector<FileBytes> files;
  if (topFiles_ || folders_.size() == 1) {
    for (Candidate& c : candidates_) {
      if (c.folder == place) files.push_back(std::move(c.file));
    }
  }
  return std::make_shared<MemoryFolder>(std::move(files));
}

Failure ArchiveStory::damaged(std::string_view why) const {
  return Failure{"cannot read '" + shownName_ + "' as a zip archive: " + std::string(why)};
}

}  // namespace tale::story
