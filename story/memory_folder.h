// A story folder held in memory: the story inside the tale binary, or bytes handed over by a
// caller (a fuzz input, later an archive's entries). It is read-only, as a write-protected disk
// is: creating, writing and removing fail.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/export.h"
#include "pc/story_source.h"

namespace tale::story {

// A file's name and bytes, the bytes kept by someone else for as long as the folder lives.
struct FileView {
  std::string_view name;
  std::span<const uint8_t> bytes;
};

// A file's name and its own bytes.
struct FileBytes {
  std::string name;
  std::vector<uint8_t> bytes;
  // When only the file's first bytes are kept (an archive's entry): the size it has, so that a
  // check can tell how much the reader leaves unread.
  std::optional<uint64_t> fullSize = std::nullopt;
};

class TALE_EXPORT MemoryFolder final : public pc::StorySource {
 public:
  MemoryFolder() = default;
  // The bytes are not copied: the binary's own data, which lives as long as the program.
  explicit MemoryFolder(std::span<const FileView> files);
  // Of two files of the same name the later one stays, as when they are written in turn; a
  // name that no DOS name could reach is left out.
  explicit MemoryFolder(std::vector<FileBytes> files);
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;

  std::vector<std::string> names() const override;
  pc::OpenedFile open(std::string_view name, pc::FileAccess access) override;
  pc::OpenedFile create(std::string_view name) override;
  bool remove(std::string_view name) override;

 private:
  void add(std::string_view name, std::span<const uint8_t> bytes, uint64_t size);

  std::vector<std::string> names_;               // sorted
  std::vector<std::span<const uint8_t>> bytes_;  // the bytes of names_[i] at i
  std::vector<uint64_t> sizes_;                  // and its size, at least bytes_[i].size()
  std::vector<std::vector<uint8_t>> owned_;
};

}  // namespace tale::story
