/*
 * Serves a story's files from bytes in memory and refuses every change to them. Three parallel
 * vectors hold the name, the bytes and the size of each file at the same index, sorted by name:
 * both constructors fill them through add, and open searches the names to find the index. An
 * opened file is a view of the same bytes with a position of its own, so the bytes must outlive
 * it, also where the folder owns them.
 */
#include "story/memory_folder.h"

#include <algorithm>

namespace tale::story {

namespace {

class MemoryFile final : public pc::StoryFile {
 public:
  MemoryFile(std::span<const uint8_t> bytes, uint64_t size) : bytes_(bytes), size_(size) {}

  // With 10 bytes held and the position at 8, a buffer of 4 gets 2 bytes, and the next read gives
  // 0. The first test also keeps the subtraction from wrapping when a seek went beyond the end.
  std::optional<size_t> read(std::span<uint8_t> buffer) override {
    if (position_ >= bytes_.size()) return 0;
    const size_t count = std::min<uint64_t>(buffer.size(), bytes_.size() - position_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer.begin());
    position_ += count;
    return count;
  }
  std::optional<size_t> write(std::span<const uint8_t>) override { return std::nullopt; }
  // As on a disk, the position may lie beyond the end; reads there find nothing.
  std::optional<uint64_t> seek(int64_t offset, pc::SeekOrigin origin) override {
    int64_t base = 0;
    if (origin == pc::SeekOrigin::current) base = static_cast<int64_t>(position_);
    if (origin == pc::SeekOrigin::end) base = static_cast<int64_t>(bytes_.size());
    // A target before the first byte fails and leaves the position as it was: from 5, an offset of
    // -5 leads to 0 and -6 is refused.
    if (offset < 0 && -offset > base) return std::nullopt;
    position_ = static_cast<uint64_t>(base + offset);
    return position_;
  }
  std::optional<uint64_t> size() const override { return size_; }
  bool close() override { return true; }

 private:
  std::span<const uint8_t> bytes_;
  uint64_t size_;
  uint64_t position_ = 0;
};

}  // namespace

MemoryFolder::MemoryFolder(std::span<const FileView> files) {
  for (const FileView& file : files) add(file.name, file.bytes, file.bytes.size());
}

MemoryFolder::MemoryFolder(std::vector<FileBytes> files) {
  owned_.reserve(files.size());
  for (FileBytes& file : files) {
    // A moved vector keeps its bytes where they were, so the view stays good.
    const uint64_t size = std::max<uint64_t>(file.fullSize.value_or(0), file.bytes.size());
    owned_.push_back(std::move(file.bytes));
    add(file.name, owned_.back(), size);
  }
}

void MemoryFolder::add(std::string_view name, std::span<const uint8_t> bytes, uint64_t size) {
  if (!pc::isPlainName(name)) return;
  auto at = std::lower_bound(names_.begin(), names_.end(), name);
  // Kept as a number because inserting into names_ can invalidate the iterator, and the other two
  // vectors need the same place.
  auto index = at - names_.begin();
  if (at != names_.end() && *at == name) {
    bytes_[static_cast<size_t>(index)] = bytes;
    sizes_[static_cast<size_t>(index)] = size;
  } else {
    names_.insert(at, std::string(name));
    bytes_.insert(bytes_.begin() + index, bytes);
    sizes_.insert(sizes_.begin() + index, size);
  }
}

std::vector<std::string> MemoryFolder::names() const {
  return names_;
}

pc::OpenedFile MemoryFolder::open(std::string_view name, pc::FileAccess access) {
  if (!pc::isPlainName(name)) return {nullptr, pc::OpenFailure::badName, {}};
  auto found = pc::matchName(name, names_);
  if (!found) return {nullptr, pc::OpenFailure::missing, {}};
  if (access != pc::FileAccess::read) return {nullptr, pc::OpenFailure::denied, *found};
  // The search needs the spelling that names_ holds, so it looks for the match and not for the
  // name asked for.
  auto index = std::lower_bound(names_.begin(), names_.end(), *found) - names_.begin();
  const auto at = static_cast<size_t>(index);
  return {std::make_unique<MemoryFile>(bytes_[at], sizes_[at]), pc::OpenFailure::none, *found};
}

pc::OpenedFile MemoryFolder::create(std::string_view name) {
  if (!pc::isPlainName(name)) return {nullptr, pc::OpenFailure::badName, {}};
  return {nullptr, pc::OpenFailure::denied, std::string(name)};
}

bool MemoryFolder::remove(std::string_view) {
  return false;
}

}  // namespace tale::story
