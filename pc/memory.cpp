/*
 * Models the PC's memory as one byte array, with a separate list of the blocks DOS has handed out.
 * The list is kept sorted by start paragraph, and allocate and resize rely on that to work out the
 * gaps between neighbours. Block calls change only the list, never the bytes, and byte access does
 * not consult the list. Program data is reached through span, which is bound to the data segment,
 * while the physical calls take any segment.
 */
#include "pc/memory.h"

#include <algorithm>

namespace tale::pc {

namespace {
// Like DOS, every block is preceded by one paragraph of bookkeeping that the program cannot use.
constexpr uint32_t headerParagraphs = 1;
}  // namespace

Memory::Memory(const MemoryLayout& layout)
    : layout_(layout), bytes_(static_cast<size_t>(layout.totalParagraphs) * paragraphBytes) {
  blocks_.push_back(loadBlock());
}

// Zeroes the bytes in place and restores the single load block, keeping the layout.
void Memory::clear() {
  std::fill_n(bytes_.data(), bytes_.size(), uint8_t{0});
  blocks_.assign(1, loadBlock());
}

Memory::Block Memory::loadBlock() const {
  // At load DOS gives the program every paragraph from its prefix to the end of memory.
  uint32_t size = layout_.totalParagraphs > layout_.programPrefix
                      ? layout_.totalParagraphs - layout_.programPrefix
                      : 0;
  // The size is capped because a block holds it in 16 bits.
  return {layout_.programPrefix, static_cast<uint16_t>(std::min<uint32_t>(size, 0xFFFF))};
}

uint16_t Memory::dataSegment() const {
  // The prefix takes 16 paragraphs (256 bytes), then comes the code, then the data segment.
  return static_cast<uint16_t>(layout_.programPrefix + 16 + layout_.codeParagraphs);
}

uint16_t Memory::imageEnd() const {
  return static_cast<uint16_t>(dataSegment() + layout_.staticParagraphs);
}

// The load block reaches to the end of memory, so a program normally has to shrink it with resize
// before anything fits.
std::optional<uint16_t> Memory::allocate(uint16_t paragraphs) {
  // First fit over the gaps between blocks, as DOS's default strategy does. Memory below the
  // program's prefix belongs to DOS.
  uint32_t gapStart = layout_.programPrefix - headerParagraphs;
  for (auto it = blocks_.begin();; ++it) {
    uint32_t gapEnd = it == blocks_.end() ? layout_.totalParagraphs : it->start - headerParagraphs;
    uint32_t start = gapStart + headerParagraphs;
    // Say a block starts at 0x1000 with 0x100 paragraphs and the next starts at 0x1200: the
    // candidate start is 0x1101, the gap ends at 0x11FF, and at most 0xFE paragraphs fit.
    if (start + paragraphs <= gapEnd && start <= 0xFFFF) {
      // Inserting before the block that ends the gap keeps the list sorted.
      blocks_.insert(it, Block{static_cast<uint16_t>(start), paragraphs});
      return static_cast<uint16_t>(start);
    }
    if (it == blocks_.end()) return std::nullopt;
    gapStart = static_cast<uint32_t>(it->start) + it->size;
  }
}

std::vector<Memory::Block>::iterator Memory::find(uint16_t paragraph) {
  // Only a block's exact first paragraph matches, not one inside it.
  return std::find_if(blocks_.begin(), blocks_.end(),
                      [paragraph](const Block& b) { return b.start == paragraph; });
}

bool Memory::free(uint16_t paragraph) {
  auto it = find(paragraph);
  if (it == blocks_.end()) return false;
  // Nothing needs merging, since gaps are computed from the blocks that remain.
  blocks_.erase(it);
  return true;
}

bool Memory::resize(uint16_t paragraph, uint16_t paragraphs) {
  auto it = find(paragraph);
  if (it == blocks_.end()) return false;
  auto next = std::next(it);
  // Growth is in place only, and stops one paragraph short of the next block to spare its
  // bookkeeping. A refused resize leaves the old size.
  uint32_t limit = next == blocks_.end() ? layout_.totalParagraphs : next->start - headerParagraphs;
  if (static_cast<uint32_t>(it->start) + paragraphs > limit) return false;
  it->size = paragraphs;
  return true;
}

std::optional<uint16_t> Memory::blockSize(uint16_t paragraph) const {
  for (const Block& b : blocks_) {
    if (b.start == paragraph) return b.size;
  }
  return std::nullopt;
}

uint32_t Memory::physicalAddress(uint16_t segment, uint16_t offset) const {
  // The sum is kept in 32 bits and does not wrap at 1 MB; callers check it against the arena's
  // size.
  return static_cast<uint32_t>(segment) * paragraphBytes + offset;
}

uint8_t Memory::readPhysical(uint16_t segment, uint16_t offset) const {
  uint32_t address = physicalAddress(segment, offset);
  if (address >= bytes_.size()) throw MemoryFault("read beyond the end of memory");
  return bytes_[address];
}

void Memory::writePhysical(uint16_t segment, uint16_t offset, uint8_t value) {
  uint32_t address = physicalAddress(segment, offset);
  if (address >= bytes_.size()) throw MemoryFault("write beyond the end of memory");
  bytes_[address] = value;
}

uint8_t Memory::read(uint16_t offset) const {
  return span(offset, 1)[0];
}

void Memory::write(uint16_t offset, uint8_t value) {
  span(offset, 1)[0] = value;
}

std::span<uint8_t> Memory::span(uint16_t offset, uint32_t length) {
  // The segment is 65,536 bytes from its start; the arena may end before that.
  uint32_t start = physicalAddress(dataSegment(), offset);
  // Offset 0xFFFF with length 1 is the last byte allowed; length 2 would cross the segment's end
  // and throws instead of wrapping to offset 0.
  if (static_cast<uint32_t>(offset) + length > 0x10000 || start + length > bytes_.size()) {
    throw MemoryFault("access outside the data segment");
  }
  return {bytes_.data() + start, length};
}

std::span<const uint8_t> Memory::span(uint16_t offset, uint32_t length) const {
  // Sharing the bounds check this way is sound because the other overload modifies nothing itself.
  return const_cast<Memory*>(this)->span(offset, length);
}

}  // namespace tale::pc
