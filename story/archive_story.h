// The story in a zip archive, whoever reads the archive (libarchive in the binary, the page's
// own reader in a browser): the story's files are the archive's regular files at its top, or,
// when it has none there, those of its one folder; only the first bytes of each are kept, and an
// archive of too many entries is no story. The archive is judged by its central directory
// (story/zip_directory.h); the reader of the archive then walks its entries and hands each one
// here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/export.h"
#include "base/result.h"
#include "pc/story_source.h"
#include "reader/reader.h"
#include "reader/story_reader.h"
#include "story/memory_folder.h"
#include "story/zip_directory.h"

namespace tale::story {

// How much of an archive is read.
struct ArchiveLimits {
  size_t fileBytes = 0;   // kept of each file; the rest is skipped unread where the format allows
  size_t entries = 1024;  // more than this and the archive is not taken for a story
  // A larger central directory (the list of the entries) is refused unread: a story's entries
  // need a few KiB of it.
  size_t directoryBytes = size_t{1} << 20;
  // Read of the archive and unpacked from its entries at most, all together, once its
  // directory is taken: a story's archive needs a fraction of either, and so any archive opens
  // or is refused within milliseconds.
  size_t readBytes = size_t{32} << 20;
  size_t unpackedBytes = size_t{16} << 20;
};

// What is kept of each file of an archive: the most the reader reads of any story file, and one
// byte more, so that a check can tell a file the reader cuts short.
inline constexpr size_t archiveFileBytes =
    std::max({size_t{reader::storyBufferBytes}, size_t{reader::pictureBufferBytes},
              size_t{reader::creditsBufferBytes}}) +
    1;

class TALE_EXPORT ArchiveStory {
 public:
  // `shownName` stands for the archive in the failures.
  ArchiveStory(std::string shownName, ArchiveLimits limits);

  // The bounds of the archive's central directory.
  ZipDirectoryLimits directoryLimits() const;
  // The failure of an archive its central directory refuses.
  Failure refused(const ZipDirectoryFailure& failure) const;
  // A failure when a file in the directory cannot be unpacked (encrypted, or packed by a
  // method that is not read): the archive is refused before any entry is read.
  Result<void> readable(const ZipDirectory& directory) const;
  // Whether the regular file at `path` may be one of the story's: its bytes are then wanted.
  bool wants(std::string_view path);
  // The bytes read of the file at `path` that wants() took: at most limits().fileBytes, fewer
  // when it is shorter. `declaredSize` is what the archive says the file's size is.
  void keep(std::string_view path, std::vector<uint8_t> bytes,
            std::optional<uint64_t> declaredSize);
  // The story's files, once every entry has been handed over.
  std::shared_ptr<pc::StorySource> story();

  const ArchiveLimits& limits() const { return limits_; }
  // The failure of an archive that cannot be read, `why` after its name.
  Failure damaged(std::string_view why) const;

 private:
  // A regular file's entry, by where it lies: at the top (folder empty) or one folder down.
  struct Candidate {
    std::string folder;
    FileBytes file;
  };

  std::string shownName_;
  ArchiveLimits limits_;
  std::vector<Candidate> candidates_;
  std::set<std::string> folders_;
  bool topFiles_ = false;
};

}  // namespace tale::story
