#include "story/archive/zip_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_descriptor.h"
#include "base/split.h"
#include "story/memory_folder.h"

namespace tale::story {

namespace {

// Archives made on a Mac carry a shadow folder of resource forks beside the real one; it is
// not a second folder of the story.
constexpr std::string_view resourceForkFolder = "__MACOSX";

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveFree>;

// A regular file's entry, by where it lies: at the top (folder empty) or one folder down.
struct Candidate {
  std::string folder;
  FileBytes file;
};

// The path's parts, "." parts and separators of either kind left out ("./a\\b" is a, b).
std::vector<std::string> pathParts(std::string_view path) {
  std::vector<std::string> parts;
  for (std::string_view part : splitAt(path, "/\\")) {
    if (!part.empty() && part != ".") parts.emplace_back(part);
  }
  return parts;
}

Failure damaged(const std::string& shownName, archive* a) {
  const char* why = archive_error_string(a);
  return Failure{"cannot read '" + shownName +
                 "' as a zip archive: " + (why != nullptr ? why : "it is damaged")};
}

// Reads every entry's header and the first bytes of each regular file, then keeps the files
// of the story's place: the top when any file lies there, else the one folder.
Result<std::shared_ptr<pc::StorySource>> readOpened(archive* a, const std::string& shownName,
                                                    const ArchiveLimits& limits) {
  std::vector<Candidate> candidates;
  std::set<std::string> folders;
  bool topFiles = false;
  size_t entries = 0;
  archive_entry* entry = nullptr;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(a, &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
    if (++entries > limits.entries) {
      return Failure{"cannot read '" + shownName + "' as a story: it holds more than " +
                     std::to_string(limits.entries) + " entries"};
    }
    const char* path = archive_entry_pathname(entry);
    if (path == nullptr || archive_entry_filetype(entry) != AE_IFREG) continue;
    std::vector<std::string> parts = pathParts(path);
    if (parts.empty() || parts.front() == resourceForkFolder) continue;
    if (parts.size() > 1) folders.insert(parts.front());
    if (parts.size() > 2) continue;
    if (parts.size() == 1) topFiles = true;

    Candidate candidate{parts.size() == 2 ? parts.front() : std::string(), {parts.back(), {}}};
    std::vector<uint8_t>& bytes = candidate.file.bytes;
    bytes.resize(limits.fileBytes);
    size_t done = 0;
    while (done < bytes.size()) {
      la_ssize_t n = archive_read_data(a, bytes.data() + done, bytes.size() - done);
      if (n < 0) return damaged(shownName, a);
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    // A file cut at the limit is as long as its entry says, and at least one byte longer than
    // what is kept; a declared size is only believed for that message, never for a read.
    if (done == limits.fileBytes) {
      const la_int64_t declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
      candidate.file.fullSize =
          std::max<uint64_t>(static_cast<uint64_t>(std::max<la_int64_t>(declared, 0)), done + 1);
    }
    candidates.push_back(std::move(candidate));
  }
  if (status != ARCHIVE_EOF) return damaged(shownName, a);

  std::string place;
  if (!topFiles && folders.size() == 1) place = *folders.begin();
  std::vector<FileBytes> files;
  if (topFiles || folders.size() == 1) {
    for (Candidate& c : candidates) {
      if (c.folder == place) files.push_back(std::move(c.file));
    }
  }
  return std::shared_ptr<pc::StorySource>(std::make_shared<MemoryFolder>(std::move(files)));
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
    return damaged(shown, a.get());
  }
  return readOpened(a.get(), shown, limits);
}

Result<std::shared_ptr<pc::StorySource>> readZipArchive(std::span<const uint8_t> bytes,
                                                        const std::string& shownName,
                                                        const ArchiveLimits& limits) {
  ArchiveHandle a = zipReader();
  if (!a) return Failure{"cannot read '" + shownName + "': out of memory"};
  if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return damaged(shownName, a.get());
  }
  return readOpened(a.get(), shownName, limits);
}

}  // namespace tale::story
