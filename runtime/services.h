// The thin layer through which the program reaches DOS for files and memory, and its few
// operations on NUL-ended texts. Failures are values: -1 from the file operations and from
// freeBlock, 0 from allocateBlock. Nothing here shows a message or ends the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "pc/machine.h"

namespace tale::runtime {

// 'a' to 'z' made upper case; every other 16-bit value, a KeyCode with a scan code included,
// unchanged.
constexpr uint16_t toUpperChar(uint16_t value) {
  return value >= 0x61 && value <= 0x7A ? static_cast<uint16_t>(value - 32) : value;
}
constexpr uint16_t toLowerChar(uint16_t value) {
  return value >= 0x41 && value <= 0x5A ? static_cast<uint16_t>(value + 32) : value;
}

// Texts are bounded by the memory that holds them as well as by their NUL: nothing here reads
// or writes past the end of the span it is given.
size_t textLength(std::span<const uint8_t> text);
// Adds `source` and its NUL behind the text in `destination`. False, and nothing written, when
// the destination has no NUL or no room for both texts and one NUL.
bool appendText(std::span<uint8_t> destination, std::string_view source);
bool copyText(std::span<uint8_t> destination, std::string_view source);
void upperText(std::span<uint8_t> text);
void lowerText(std::span<uint8_t> text);
void flipText(std::span<uint8_t> text);

struct SeekResult {
  uint16_t high;  // the result: high word of the new position (0xFFFF on failure)
  uint16_t low;   // the second result: its low word (0xFFFF on failure)
};

class Services {
 public:
  explicit Services(pc::Machine& machine) : machine_(machine) {}

  // Buffers are offsets in the program's data segment.
  int16_t loadFile(std::string_view name, uint16_t buffer, uint16_t max);
  int16_t saveFile(std::string_view name, uint16_t buffer, uint16_t count);
  int16_t openFile(std::string_view name, uint16_t mode);
  int16_t readFile(int16_t handle, uint16_t buffer, uint16_t count);
  int16_t closeFile(int16_t handle);
  int16_t createFile(std::string_view name, uint16_t attributes);
  int16_t writeFile(int16_t handle, uint16_t buffer, uint16_t count);
  int16_t deleteFile(std::string_view name);
  SeekResult seekFile(int16_t handle, uint16_t offsetLow, uint16_t offsetHigh, uint16_t origin);

  // The offset of a new block of `size` bytes, or 0: no block, a block outside the 64 KB that
  // begin at the data segment, a request of 0 bytes, or one of more than 65,520 bytes.
  uint16_t allocateBlock(uint16_t size);
  int16_t freeBlock(uint16_t offset);
  // Whether blocks of these sizes, asked for one after the other now, would all be given.
  // Unlike a refused allocateBlock, the trial leaves nothing taken.
  bool wouldAllocate(std::span<const uint16_t> sizes);

  // The digits of n in NumberText, valid until the next call of either.
  std::string_view decimalText(int16_t n);
  std::string_view hexText(uint16_t n);

 private:
  std::string_view numberText() const;
  // The offset of a block that lies wholly within the 64 KB window, or none.
  std::optional<uint16_t> windowOffset(uint16_t block, uint16_t paragraphs) const;

  pc::Machine& machine_;
  std::array<uint8_t, 10> numberText_{};
};

}  // namespace tale::runtime
