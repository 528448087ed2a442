#include "story/archive/zip_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_descriptor.h"
#include "story/archive_story.h"

namespace tale::story {

namespace {

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveFree>;

Failure damaged(const ArchiveStory& story, archive* a) {
  const char* why = archive_error_string(a);
  return story.damaged(why != nullptr ? why : "it is damaged");
}

// Reads every entry's header and the first bytes of each regular file that may be the story's.
Result<std::shared_ptr<pc::StorySource>> readOpened(archive* a, const std::string& shownName,
                                                    const ArchiveLimits& limits) {
  ArchiveStory story(shownName, limits);
  archive_entry* entry = nullptr;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(a, &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
    if (Result<void> counted = story.countEntry(); !counted) return counted.error();
    const char* path = archive_entry_pathname(entry);
    if (path == nullptr || archive_entry_filetype(entry) != AE_IFREG) continue;
    if (!story.wants(path)) continue;
    std::vector<uint8_t> bytes(limits.fileBytes);
    size_t done = 0;
    while (done < bytes.size()) {
      la_ssize_t n = archive_read_data(a, bytes.data() + done, bytes.size() - done);
      if (n < 0) return damaged(story, a);
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    std::optional<uint64_t> declared;
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0) {
      declared = static_cast<uint64_t>(archive_entry_size(entry));
    }
    story.keep(path, std::move(bytes), declared);
  }
  if (status != ARCHIVE_EOF) return damaged(story, a);
  return story.story();
}

ArchiveHandle zipReader() {
  ArchiveHandle a(archive_read_new());
  if (a) {
    archive_read_support_filter_none(a.get());
    archive_read_support_format_zip(a.get());
  }
  return a;
}

}  // namespace

Result<std::shared_ptr<pc::StorySource>> readZipArchive(const std::filesystem::path& file,
                                                        const ArchiveLimits& limits) {
  const std::string shown = file.string();
  // Not blocking on a pipe or a device that stands at the name: only a regular file is read.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) {
    return Failure{"cannot read '" + shown + "': " + std::strerror(errno)};
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    return Failure{"cannot read '" + shown + "': " + std::strerror(errno)};
  }
  if (!S_ISREG(info.st_mode)) {
    return Failure{"cannot read '" + shown + "': it is not a file"};
  }
  ArchiveHandle a = zipReader();
  if (!a) return Failure{"cannot read '" + shown + "': out of memory"};
  constexpr size_t blockBytes = 64 * 1024;
  if (archive_read_open_fd(a.get(), fd.get(), blockBytes) != ARCHIVE_OK) {
    return damaged(ArchiveStory(shown, limits), a.get());
  }
  return readOpened(a.get(), shown, limits);
}

Result<std::shared_ptr<pc::StorySource>> readZipArchive(std::span<const uint8_t> bytes,
                                                        const std::string& shownName,
                                                        const ArchiveLimits& limits) {
  ArchiveHandle a = zipReader();
  if (!a) return Failure{"cannot read '" + shownName + "': out of memory"};
  if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return damaged(ArchiveStory(shownName, limits), a.get());
  }
  return readOpened(a.get(), shownName, limits);
}

}  // namespace tale::story
