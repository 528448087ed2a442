#include "pc/bios_text.h"

#include "pc/font.h"

namespace tale::pc {

namespace {
// A dot row of 8 one-bit dots widened to `bits` bits a dot, each set dot taking `value`.
uint32_t widen(uint8_t dots, int bits, uint8_t value) {
  uint32_t out = 0;
  for (int i = 7; i >= 0; --i) {
    out = (out << bits) | (((dots >> i) & 1) ? value : 0u);
  }
  return out;
}
}  // namespace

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
  const auto bits = static_cast<int>(layout().bitsPerDot);
  const int bytes = cellBytes();
  const uint8_t value = static_cast<uint8_t>(colour & ((1u << bits) - 1));
  const uint16_t segment = video_.segment();
  for (int dotRow = 0; dotRow < 8; ++dotRow) {
    uint32_t dots = widen(glyph[dotRow], bits, value);
    uint16_t offset = cellRowOffset(row, column, dotRow);
    for (int b = 0; b < bytes; ++b) {
      auto part = static_cast<uint8_t>(dots >> (8 * (bytes - 1 - b)));
      uint16_t at = static_cast<uint16_t>(offset + b);
      video_.write(segment, at,
                   invert ? static_cast<uint8_t>(video_.read(segment, at) ^ part) : part);
    }
  }
}

void BiosText::fillCell(int row, int column, uint8_t fill) {
  const auto bits = static_cast<int>(layout().bitsPerDot);
  const int bytes = cellBytes();
  const uint8_t value = static_cast<uint8_t>(fill & ((1u << bits) - 1));
  const uint32_t dots = widen(0xFF, bits, value);
  for (int dotRow = 0; dotRow < 8; ++dotRow) {
    uint16_t offset = cellRowOffset(row, column, dotRow);
    for (int b = 0; b < bytes; ++b) {
      video_.write(video_.segment(), static_cast<uint16_t>(offset + b),
                   static_cast<uint8_t>(dots >> (8 * (bytes - 1 - b))));
    }
  }
  shadow_[row][column] = 0;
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
  if (cursorRow_ >= textRows) return;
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
  const int shift = (lines == 0 || lines >= height) ? height : lines;
  for (int row = top; row <= last; ++row) {
    for (int column = left; column <= rightmost; ++column) {
      if (row + shift <= last) {
        copyCell(row + shift, row, column);
      } else {
        fillCell(row, column, fill);
      }
    }
  }
}

}  // namespace tale::pc
