// Where a story's files come from: one flat set of named files behind the DOS file service. A
// folder on disk and bytes in memory (the story inside the binary, an archive's entries, files
// dropped on a page) give the same few operations, so the reader and the tools never learn
// which it is.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/export.h"

namespace tale::pc {

enum class FileAccess { read, write, readWrite };
enum class SeekOrigin { start, current, end };

// Why a name gave no file. The DOS service folds them all into one failure; the tools name
// them to the author.
enum class OpenFailure {
  none,
  badName,     // not a plain name of the folder: empty, ".", "..", or holding / \ : or NUL
  missing,     // no such name, regardless of letter case
  outside,     // a link that leads out of the folder
  notRegular,  // a folder, a device or a pipe in place of a file
  denied,      // the host or the source refuses this access
  failed,      // any other host failure
};

// One open file. Positions and sizes are the host's; the DOS service narrows them.
class StoryFile {
 public:
  virtual ~StoryFile() = default;
  // Up to buffer.size() bytes from the position on, fewer near the end, 0 at it; none on a
  // failure (some bytes may have been transferred).
  virtual std::optional<size_t> read(std::span<uint8_t> buffer) = 0;
  virtual std::optional<size_t> write(std::span<const uint8_t> bytes) = 0;
  virtual std::optional<uint64_t> seek(int64_t offset, SeekOrigin origin) = 0;
  virtual std::optional<uint64_t> size() const = 0;
  // False when the host reports a failure on closing (a write that did not reach the file).
  virtual bool close() = 0;
};

struct OpenedFile {
  std::unique_ptr<StoryFile> file;  // null on failure
  OpenFailure failure = OpenFailure::none;
  std::string name;  // the name found in the source, which may differ in case from the one asked
};

class StorySource {
 public:
  virtual ~StorySource() = default;
  // Every name the source holds, sorted by byte value.
  virtual std::vector<std::string> names() const = 0;
  // The file a DOS name stands for: the name itself, else the first name in sorted order that
  // differs from it only in letter case.
  virtual OpenedFile open(std::string_view name, FileAccess access) = 0;
  // A new, empty file of that name, or the existing one emptied.
  virtual OpenedFile create(std::string_view name) = 0;
  virtual bool remove(std::string_view name) = 0;
};

// A source that holds no files, as an empty write-protected disk: what a machine reads when it
// is given no story.
std::shared_ptr<StorySource> noStory();

// A name that can stand for a file of the folder: no directory, drive or separator in it.
bool isPlainName(std::string_view name);

// DOS names know no letter case: the name itself when `sortedNames` holds it, else the first of
// them that differs from it only in case (ASCII letters only, as DOS compares), else none.
std::optional<std::string> matchName(std::string_view name,
                                     std::span<const std::string> sortedNames);

// The file's first `limit` bytes (fewer when it is shorter), read on through short reads; none
// when a read fails.
TALE_EXPORT std::optional<std::vector<uint8_t>> readUpTo(StoryFile& file, size_t limit);

}  // namespace tale::pc
