/*
 * Draws characters of an 8 by 8 font into graphics memory, and scrolls or blanks cells there,
 * keeping a grid of character codes in step with the dots. Scrolling works through a cell copy and
 * a row fill, which update the grid themselves. Geometry is looked up on each call, so it follows
 * the current mode; the grid is emptied when the adapter's count of mode sets has changed.
 */
#include "pc/bios_text.h"

#include <array>

#include "pc/font.h"

namespace tale::pc {

namespace {
// Each of the 8 bits of a byte moved to the low bit of a field `bits` wide.
template <int bits>
constexpr std::array<uint32_t, 256> spreadBits = [] {
  std::array<uint32_t, 256> spread{};
  for (unsigned dots = 0; dots < 256; ++dots) {
    for (int i = 0; i < 8; ++i) spread[dots] |= ((dots >> i) & 1u) << (bits * i);
  }
  return spread;
}();

// A dot row of 8 one-bit dots widened to `bits` bits a dot, each set dot taking `value` (which
// fits in `bits`, so that a field times it never carries into the next).
uint32_t widen(uint8_t dots, int bits, uint8_t value) {
  // One multiplication colours all 8 dots: 0x81 at 2 bits a dot spreads to 0x4001, and value 3
  // makes it 0xC003.
  if (bits == 2) return spreadBits<2>[dots] * value;
  if (bits == 4) return spreadBits<4>[dots] * value;
  uint32_t out = 0;
  for (int i = 7; i >= 0; --i) {
    out = (out << bits) | (((dots >> i) & 1) ? value : 0u);
  }
  return out;
}
}  // namespace

// Must run before a change to the grid: run after one, it could wipe the characters just recorded.
void BiosText::forgetClearedScreen() const {
  if (modeSets_ == video_.modeSets()) return;
  shadow_ = {};
  modeSets_ = video_.modeSets();
}

const TextGrid& BiosText::shadowGrid() const {
  forgetClearedScreen();
  return shadow_;
}

void BiosText::setCursorPosition(uint8_t row, uint8_t column) {
  cursorRow_ = row;
  cursorColumn_ = column;
}

const VideoLayout& BiosText::layout() const {
  if (video_.kind() == MachineKind::pcjr && video_.mode() == pcjrMode9.number) {
    return pcjrMode9.layout;
  }
  return cgaMode4.layout;
}

uint16_t BiosText::cellRowOffset(int row, int column, int dotRow) const {
  const auto y = static_cast<unsigned>(row * 8 + dotRow);
  return static_cast<uint16_t>(layout().rowOffset(y) +
                               static_cast<size_t>(column) * static_cast<size_t>(cellBytes()));
}

void BiosText::drawGlyph(int row, int column, uint8_t character, uint8_t colour) {
  const Glyph& glyph = font8x8[character];
  const bool invert = (colour & 0x80) != 0;
  const VideoLayout& mode = layout();
  const auto bits = static_cast<int>(mode.bitsPerDot);
  const int bytes = bits;  // 8 dots of `bits` bits
  const uint8_t value = static_cast<uint8_t>(colour & ((1u << bits) - 1));
  const uint16_t segment = video_.segment();
  for (int dotRow = 0; dotRow < 8; ++dotRow) {
    const uint32_t dots = widen(glyph[dotRow], bits, value);
    const auto y = static_cast<unsigned>(row * 8 + dotRow);
    const auto offset =
        static_cast<uint16_t>(mode.rowOffset(y) + static_cast<size_t>(column * bytes));
    for (int b = 0; b < bytes; ++b) {
      // The leftmost dots go to the lowest address: at 2 bits a dot, byte 0 takes bits 8 to 15 and
      // byte 1 takes bits 0 to 7.
      const auto part = static_cast<uint8_t>(dots >> (8 * (bytes - 1 - b)));
      const auto at = static_cast<uint16_t>(offset + b);
      // XORing the same glyph twice restores what was there; a plain write also clears the dots
      // around the glyph.
      video_.write(segment, at,
                   invert ? static_cast<uint8_t>(video_.read(segment, at) ^ part) : part);
    }
  }
}

void BiosText::fillCells(int row, int left, int right, uint8_t fill) {
  const VideoLayout& mode = layout();
  const auto bits = static_cast<int>(mode.bitsPerDot);
  const int bytes = cellBytes();
  // Every byte of a blank cell is the same: the fill's bits in each dot.
  const auto value =
      static_cast<uint8_t>(widen(0xFF, bits, static_cast<uint8_t>(fill & ((1u << bits) - 1))));
  // Fill 2 at 2 bits a dot widens to 0xAAAA, so each byte written is 0xAA.
  for (int dotRow = 0; dotRow < 8; ++dotRow) {
    video_.writeRun({.segment = video_.segment(),
                     .offset = cellRowOffset(row, left, dotRow),
                     .bytes = static_cast<uint16_t>((right - left + 1) * bytes),
                     .value = value});
  }
  for (int column = left; column <= right; ++column) shadow_[row][column] = 0;
}

void BiosText::copyCell(int fromRow, int toRow, int column) {
  const int bytes = cellBytes();
  for (int dotRow = 0; dotRow < 8; ++dotRow) {
    uint16_t from = cellRowOffset(fromRow, column, dotRow);
    uint16_t to = cellRowOffset(toRow, column, dotRow);
    for (int b = 0; b < bytes; ++b) {
      video_.write(video_.segment(), static_cast<uint16_t>(to + b),
                   video_.read(video_.segment(), static_cast<uint16_t>(from + b)));
    }
  }
  shadow_[toRow][column] = shadow_[fromRow][column];
}

void BiosText::writeCharacter(uint8_t character, uint8_t colour, uint16_t count) {
  // Off-screen positions draw nothing: the screen has no cells there to hold the glyph.
  forgetClearedScreen();
  // The cursor is stored unchecked, so this test also keeps the grid's row index in range.
  if (cursorRow_ >= textRows) return;
  // Copies stop at the right edge without wrapping: 5 from column 38 draw 2.
  for (int column = cursorColumn_; count > 0 && column < textColumns; ++column, --count) {
    drawGlyph(cursorRow_, column, character, colour);
    shadow_[cursorRow_][column] = character;
  }
}

void BiosText::scrollUp(uint8_t lines, uint8_t fill, uint8_t top, uint8_t left, uint8_t bottom,
                        uint8_t right) {
  forgetClearedScreen();
  const int last = bottom < textRows ? bottom : textRows - 1;
  const int rightmost = right < textColumns ? right : textColumns - 1;
  if (top > last || left > rightmost) return;
  const int height = last - top + 1;
  // A shift of the full height leaves no source row inside the rectangle, so every row is blanked.
  const int shift = (lines == 0 || lines >= height) ? height : lines;
  // Top row first, so each source row is read before it is overwritten. With rows 5 to 10 and 2
  // lines, rows 5 to 8 take 7 to 10, then 9 and 10 are blanked.
  for (int row = top; row <= last; ++row) {
    if (row + shift > last) {
      fillCells(row, left, rightmost, fill);
      continue;
    }
    for (int column = left; column <= rightmost; ++column) copyCell(row + shift, row, column);
  }
}

}  // namespace tale::pc
