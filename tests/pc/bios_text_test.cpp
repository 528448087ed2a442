/*
 * Checks character drawing and scrolling in two graphics modes, CGA mode 4 and PCjr mode 9. The
 * BiosText tests set a mode on a VideoAdapter, build a BiosText on it, then place the cursor and
 * write or scroll. Results are judged from two sides: dotAt reads dots straight out of video
 * memory, with glyphDot giving the font's answer, and shadowGrid tells which character a cell
 * holds.
 */
#include "pc/bios_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pc/font.h"

namespace tale::pc {
namespace {

// The value of dot (x, y) of the 320 x 200 picture, read from the memory layout of the mode:
// mode 4 two bits a dot, mode 9 four bits a dot; the leftmost dot in the high bits.
int dotAt(const VideoAdapter& video, int x, int y) {
  const VideoLayout& layout = video.layout();
  const auto bits = static_cast<int>(layout.bitsPerDot);
  const int dotsPerByte = 8 / bits;
  const size_t offset = layout.rowOffset(static_cast<unsigned>(y)) + x / dotsPerByte;
  // In mode 4, x = 5 lies in byte 1 of its line with x % 4 = 1, so the shift is 8 - 2 - 2 = 4 and
  // the mask 3. In mode 9 the same x lies in byte 2, with shift 0 and mask 15.
  return (video.memory()[offset] >> (8 - bits - bits * (x % dotsPerByte))) & ((1 << bits) - 1);
}

bool glyphDot(uint8_t character, int dotX, int dotY) {
  // Bit 7 of a glyph row is its leftmost dot, so dotX 0 shifts by 7 and dotX 7 by 0.
  return (font8x8[character][dotY] >> (7 - dotX)) & 1;
}

struct Layout {
  MachineKind kind;
  uint8_t mode;
  int allDots;  // a dot with every bit set
};
constexpr Layout layouts[] = {{MachineKind::cga, 4, 3}, {MachineKind::pcjr, 9, 15}};

TEST(Font, EveryPrintableCharacterHasAGlyphAndTheBlanksAreBlank) {
  auto blank = [](const Glyph& glyph) {
    return std::all_of(glyph.begin(), glyph.end(), [](uint8_t row) { return row == 0; });
  };
  for (int c = 0x21; c <= 0x7E; ++c) EXPECT_FALSE(blank(font8x8[c])) << c;
  for (int c = 0x80; c <= 0xFE; ++c) EXPECT_FALSE(blank(font8x8[c])) << c;
  EXPECT_TRUE(blank(font8x8[0x00]));
  EXPECT_TRUE(blank(font8x8[' ']));
  EXPECT_TRUE(blank(font8x8[0xFF]));
  EXPECT_EQ(font8x8[0xDB], (Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(font8x8['A'], (Glyph{0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}));
}

TEST(BiosText, DrawsTheGlyphOverItsWholeCellInTheColoursLowBits) {
  // The colour is cut to the bits of a dot: 13 gives 13 & 3 = 1 in mode 4 but stays 13 in mode 9,
  // where 0x7A gives 10.
  struct Case {
    Layout layout;
    uint8_t colour;
    int dot;
  } cases[] = {{layouts[0], 13, 1},  {layouts[0], 0x06, 2},  {layouts[0], 0x03, 3},
               {layouts[1], 13, 13}, {layouts[1], 0x7A, 10}, {layouts[1], 0x01, 1}};
  // If all eight rows of the glyph were zero, the check below would pass on a cell that was merely
  // blanked.
  ASSERT_NE(std::count(font8x8['A'].begin(), font8x8['A'].end(), 0), 8);
  for (const auto& c : cases) {
    VideoAdapter video(c.layout.kind);
    video.setMode(c.layout.mode);
    auto memory = video.memory();
    // With every dot set beforehand, the background of the glyph passes only if it is really
    // written as 0.
    std::fill(memory.begin(), memory.end(), uint8_t{0xFF});
    BiosText text(video);
    text.setCursorPosition(6, 37);
    text.writeCharacter('A', c.colour, 1);
    EXPECT_EQ(text.cursorRow(), 6);
    EXPECT_EQ(text.cursorColumn(), 37);
    for (int y = 44; y < 60; ++y) {
      for (int x = 8 * 36; x < 8 * 39; ++x) {
        const bool inCell = x / 8 == 37 && y / 8 == 6;
        const int expected = !inCell ? c.layout.allDots : glyphDot('A', x % 8, y % 8) ? c.dot : 0;
        ASSERT_EQ(dotAt(video, x, y), expected) << "mode " << int(c.layout.mode) << " colour "
                                                << int(c.colour) << " at " << x << "," << y;
      }
    }
  }
}

TEST(BiosText, ScrollWithZeroLinesBlanksTheRectangleOnly) {
  for (const auto& layout : layouts) {
    for (const uint8_t fill : {uint8_t{0}, uint8_t{0x0E}}) {
      VideoAdapter video(layout.kind);
      video.setMode(layout.mode);
      auto memory = video.memory();
      std::fill(memory.begin(), memory.end(), uint8_t{0xFF});
      BiosText text(video);
      text.scrollUp(0, fill, 18, 3, 24, 22);
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
          const bool inside = y >= 8 * 18 && x >= 8 * 3 && x < 8 * 23;
          ASSERT_EQ(dotAt(video, x, y), inside ? fill & layout.allDots : layout.allDots)
              << x << "," << y << " fill " << int{fill};
        }
      }
    }
  }
}

TEST(BiosText, ShadowGridKeepsTheLastCharacterOfEachCell) {
  VideoAdapter video(MachineKind::cga);
  video.setMode(4);
  BiosText text(video);
  text.setCursorPosition(2, 5);
  text.writeCharacter('x', 13, 1);
  // Writing leaves the cursor where it was, so this lands on the x.
  text.writeCharacter('y', 13, 1);
  text.setCursorPosition(2, 38);
  text.writeCharacter(0xDB, 13, 3);  // runs to the end of the row and no further
  text.setCursorPosition(3, 0);
  text.writeCharacter('z', 13, 1);
  EXPECT_EQ(text.shadowGrid()[2][5], 'y');
  EXPECT_EQ(text.shadowGrid()[2][38], 0xDB);
  EXPECT_EQ(text.shadowGrid()[2][39], 0xDB);
  EXPECT_EQ(text.shadowGrid()[3][0], 'z');

  text.scrollUp(0, 0, 2, 6, 2, 39);
  EXPECT_EQ(text.shadowGrid()[2][5], 'y');
  EXPECT_EQ(text.shadowGrid()[2][38], 0);
  EXPECT_EQ(text.shadowGrid()[3][0], 'z');
}

TEST(BiosText, ModeSetClearsTheShadowGrid) {
  VideoAdapter video(MachineKind::cga);
  video.setMode(4);
  BiosText text(video);
  text.writeCharacter('Q', 13, 1);
  ASSERT_EQ(text.shadowGrid()[0][0], 'Q');
  // The mode is set on the adapter, not through text, yet the grid must come out empty.
  video.setMode(4);
  EXPECT_EQ(text.shadowGrid()[0][0], 0);
  text.setCursorPosition(0, 1);
  text.writeCharacter('R', 13, 1);
  EXPECT_EQ(text.shadowGrid()[0][0], 0);
  EXPECT_EQ(text.shadowGrid()[0][1], 'R');
}

TEST(BiosText, ScrollByLinesMovesCellsUpAndBlanksTheVacatedRows) {
  VideoAdapter video(MachineKind::cga);
  video.setMode(4);
  BiosText text(video);
  for (uint8_t row = 0; row < 4; ++row) {
    text.setCursorPosition(row, 0);
    text.writeCharacter(static_cast<uint8_t>('a' + row), 3, 2);
  }
  text.scrollUp(1, 0, 0, 0, 3, 0);
  EXPECT_EQ(text.shadowGrid()[0][0], 'b');
  EXPECT_EQ(text.shadowGrid()[2][0], 'd');
  EXPECT_EQ(text.shadowGrid()[3][0], 0);
  EXPECT_EQ(text.shadowGrid()[0][1], 'a');  // outside the rectangle
  // Rows 0 to 2 now show b, c and d. Colour 3 sets both bits of a dot, hence the glyph bit times
  // 3.
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dotAt(video, x, y), glyphDot('b' + y / 8, x, y % 8) * 3);
  }
}

TEST(BiosText, PositionsOffTheScreenWriteNothing) {
  for (const auto& layout : layouts) {
    VideoAdapter video(layout.kind);
    video.setMode(layout.mode);
    BiosText text(video);
    const uint64_t generation = video.generation();
    struct {
      uint8_t row, column;
    } positions[] = {{25, 0}, {0, 40}, {255, 255}};
    for (auto p : positions) {
      text.setCursorPosition(p.row, p.column);
      text.writeCharacter(0xDB, 15, 1000);
    }
    // An unchanged generation is the sign that nothing was drawn, even with a repeat count of
    // 1000.
    EXPECT_EQ(video.generation(), generation);
    // Rectangles are cut to the screen; one wholly off it does nothing.
    text.scrollUp(0, 0, 30, 0, 40, 39);
    text.scrollUp(0, 0, 0, 45, 24, 50);
    EXPECT_EQ(video.generation(), generation);
    text.setCursorPosition(24, 39);
    text.writeCharacter(0xDB, 15, 1);
    // The far corner 255, 255 is cut to 24, 39, so the block just written in the last cell is
    // blanked.
    text.scrollUp(0, 0, 20, 30, 255, 255);
    EXPECT_EQ(text.shadowGrid()[24][39], 0);
  }
}

}  // namespace
}  // namespace tale::pc
