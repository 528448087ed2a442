// Conventional memory of the emulated PC: a paragraph arena with DOS-style blocks
// (allocate 48h, free 49h, resize 4Ah) and the program's 64 KB data segment, through
// which every buffer of the program is reached by bounds-checked 16-bit offsets.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "base/zeroed_bytes.h"

namespace tale::pc {

inline constexpr uint32_t paragraphBytes = 16;

// Where the program lies in memory. The defaults are a 640 KB PC with DOS below the program.
struct MemoryLayout {
  uint32_t totalParagraphs = 0xA000;   // 640 KB
  uint16_t programPrefix = 0x0100;     // paragraph of the program segment prefix
  uint16_t codeParagraphs = 0x0400;    // the code of the image, between prefix and data
  uint16_t staticParagraphs = 0x0040;  // static data at the start of the data segment
};

// A read or write outside the data segment or outside the arena: a fault of the program
// itself, never of its input.
class MemoryFault : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Memory {
 public:
  explicit Memory(const MemoryLayout& layout = {});
  // Back to the state of a memory just built: every byte 0, one block from the prefix on.
  void clear();

  // DOS 48h: a block of `paragraphs` paragraphs; its first paragraph, or none when no free
  // space is large enough.
  std::optional<uint16_t> allocate(uint16_t paragraphs);
  // DOS 49h: false when no block begins at `paragraph`.
  bool free(uint16_t paragraph);
  // DOS 4Ah: grows or shrinks the block that begins at `paragraph`; false when it cannot.
  bool resize(uint16_t paragraph, uint16_t paragraphs);

  uint16_t programPrefix() const { return layout_.programPrefix; }
  // First paragraph of the data segment: behind the prefix (16 paragraphs) and the code.
  uint16_t dataSegment() const;
  // The paragraph right behind the program image (the end of its static data).
  uint16_t imageEnd() const;
  uint32_t totalParagraphs() const { return layout_.totalParagraphs; }
  // Size in paragraphs of the block that begins at `paragraph`, if there is one.
  std::optional<uint16_t> blockSize(uint16_t paragraph) const;

  // Physical access (segment:offset), for the program prefix.
  uint8_t readPhysical(uint16_t segment, uint16_t offset) const;
  void writePhysical(uint16_t segment, uint16_t offset, uint8_t value);

  // Data segment access by 16-bit offsets. Out of the segment or the arena: MemoryFault.
  uint8_t read(uint16_t offset) const;
  void write(uint16_t offset, uint8_t value);
  std::span<uint8_t> span(uint16_t offset, uint32_t length);
  std::span<const uint8_t> span(uint16_t offset, uint32_t length) const;

 private:
  struct Block {
    uint16_t start;  // first paragraph of the block; its header paragraph lies just before
    uint16_t size;
  };
  // The block that DOS gives the program at load.
  Block loadBlock() const;
  uint32_t physicalAddress(uint16_t segment, uint16_t offset) const;
  std::vector<Block>::iterator find(uint16_t paragraph);

  MemoryLayout layout_;
  ZeroedBytes bytes_;
  std::vector<Block> blocks_;  // sorted by start
};

}  // namespace tale::pc
