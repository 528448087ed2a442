// The BIOS text service in the graphics modes (INT 10h AH=02h, 09h, 06h): glyphs into video
// memory in mode 4 (two bits a dot, two banks) and mode 9 (four bits a dot, four banks), and a
// shadow grid of the character last drawn in each of the 40 x 25 cells, for tests, dumps and
// front ends that offer the page's text.
#pragma once

#include <array>
#include <cstdint>

#include "base/export.h"
#include "pc/video_adapter.h"

namespace tale::pc {

inline constexpr int textColumns = 40;
inline constexpr int textRows = 25;

using TextGrid = std::array<std::array<uint8_t, textColumns>, textRows>;

class BiosText {
 public:
  explicit BiosText(VideoAdapter& video) : video_(video) {}

  // AH=02h: the cell at which the next character is drawn; nothing visible.
  void setCursorPosition(uint8_t row, uint8_t column);
  // AH=09h: `count` copies of the glyph of `character` from the cursor rightward, glyph dots
  // in `colour` (its low 2 bits in mode 4, low 4 bits in mode 9), every other dot 0; with
  // bit 7 of `colour` set the glyph is XORed instead. The cursor does not move.
  void writeCharacter(uint8_t character, uint8_t colour, uint16_t count);
  // AH=06h: scrolls the cell rectangle (inclusive corners) up by `lines`, 0 meaning blank it
  // whole; vacated cells get every dot set to `fill`'s low bits.
  void scrollUp(uint8_t lines, uint8_t fill, uint8_t top, uint8_t left, uint8_t bottom,
                uint8_t right);

  uint8_t cursorRow() const { return cursorRow_; }
  uint8_t cursorColumn() const { return cursorColumn_; }
  // The character last drawn in each cell; 0 where the cell was blanked or never written,
  // or when the mode has been set since.
  TALE_EXPORT const TextGrid& shadowGrid() const;

 private:
  void drawGlyph(int row, int column, uint8_t character, uint8_t colour);
  // Blanks the cells of `row` from column `left` to `right`, one run of video memory a dot row.
  void fillCells(int row, int left, int right, uint8_t fill);
  void copyCell(int fromRow, int toRow, int column);
  // Video memory offsets of the bytes that hold one dot row of a cell.
  uint16_t cellRowOffset(int row, int column, int dotRow) const;
  // The layout of the mode last set: mode 9 exists only on the PCjr, and any other mode is
  // drawn as the CGA's graphics mode.
  const VideoLayout& layout() const;
  // Bytes of one dot row of a cell: 8 dots.
  int cellBytes() const { return static_cast<int>(layout().bitsPerDot); }
  // A mode set clears video memory behind this service's back: the grid forgets it then.
  void forgetClearedScreen() const;

  VideoAdapter& video_;
  uint8_t cursorRow_ = 0;
  uint8_t cursorColumn_ = 0;
  mutable TextGrid shadow_{};
  mutable uint64_t modeSets_ = 0;
};

}  // namespace tale::pc
