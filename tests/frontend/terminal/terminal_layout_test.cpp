#include "frontend/terminal/terminal_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tale::frontend::terminal {
namespace {

struct LayoutCase {
  TerminalSize size;
  TerminalLayout expected;
};

TEST(TerminalLayout, PlacesPictureAndTextBand) {
  const LayoutCase cases[] = {
      // Height-bound: 17 rows of picture, 7 text rows (18 to 24), no room for row 17.
      {{80, 24},
       {.left = 7,
        .top = 0,
        .width = 66,
        .pictureLeft = 7,
        .pictureColumns = 66,
        .picturePixelRows = 34,
        .pictureRows = 17,
        .textLeft = 20,
        .textTop = 17,
        .firstTextRow = 18,
        .textRowCount = 7}},
      // From 25 rows on, row 17 is shown too.
      {{80, 25},
       {.left = 7,
        .top = 0,
        .width = 66,
        .pictureLeft = 7,
        .pictureColumns = 66,
        .picturePixelRows = 34,
        .pictureRows = 17,
        .textLeft = 20,
        .textTop = 17,
        .firstTextRow = 17,
        .textRowCount = 8}},
      // Width-bound: centred vertically; 80 x 40.8 rounded down, as the fit rule does.
      {{80, 50},
       {.left = 0,
        .top = 11,
        .width = 80,
        .pictureLeft = 0,
        .pictureColumns = 80,
        .picturePixelRows = 40,
        .pictureRows = 20,
        .textLeft = 20,
        .textTop = 31,
        .firstTextRow = 17,
        .textRowCount = 8}},
      // The smallest: a picture narrower than the text band, centred over it.
      {{40, 11},
       {.left = 0,
        .top = 0,
        .width = 40,
        .pictureLeft = 12,
        .pictureColumns = 15,
        .picturePixelRows = 8,
        .pictureRows = 4,
        .textLeft = 0,
        .textTop = 4,
        .firstTextRow = 18,
        .textRowCount = 7}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layoutFor(c.size), c.expected) << c.size.columns << " x " << c.size.rows;
  }
}

TEST(TerminalLayout, TooSmallBelowFortyByEleven) {
  const TerminalSize sizes[] = {{39, 24}, {80, 10}, {0, 0}, {1, 1}, {-5, 30}, {200, -1}};
  for (auto size : sizes) {
    EXPECT_TRUE(layoutFor(size).tooSmall) << size.columns << " x " << size.rows;
  }
}

TEST(TerminalLayout, EverySizeFitsAndKeepsTheShape) {
  for (int columns = 40; columns <= 320; columns += 7) {
    for (int rows = 11; rows <= 120; rows += 3) {
      TerminalLayout l = layoutFor({columns, rows});
      SCOPED_TRACE(::testing::Message() << columns << " x " << rows);
      ASSERT_FALSE(l.tooSmall);
      EXPECT_GE(l.left, 0);
      EXPECT_GE(l.top, 0);
      EXPECT_LE(l.left + l.width, columns);
      EXPECT_LE(l.top + l.pictureRows + l.textRowCount, rows);
      EXPECT_GE(l.pictureLeft, l.left);
      EXPECT_LE(l.pictureLeft + l.pictureColumns, l.left + l.width);
      EXPECT_LE(l.textLeft + 40, l.left + l.width);
      EXPECT_EQ(l.textTop, l.top + l.pictureRows);
      // 160 x 136 of a 4:3 screen of 200 lines: 1.96 times as wide as high, to a pixel.
      EXPECT_NEAR(l.pictureColumns * 408.0 / 800.0, l.picturePixelRows, 1.0);
      // Either the width or the height is used up.
      EXPECT_TRUE(l.pictureColumns == columns || l.pictureRows + l.textRowCount >= rows - 1);
    }
  }
}

// A terminal that draws images no larger than so many cells gets a picture within them, of the
// same shape, centred as before; the text band stays as it was.
TEST(TerminalLayout, APictureCellLimitShrinksThePictureToWithinIt) {
  struct Case {
    TerminalSize size;
    PictureCellLimit limit;
  } cases[] = {
      {{200, 50}, {125, 58}},  // xterm's 1000 x 1000 pixels in cells of 8 x 17: the width binds
      {{200, 50}, {300, 20}},  // the height binds
      {{80, 24}, {125, 58}},   // more than the terminal holds: as without one
      {{200, 50}, {0, 0}},     // none at all: still a picture of one cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.columns << " x " << c.size.rows << " within "
                                      << c.limit.columns << " x " << c.limit.rows);
    const TerminalLayout free = layoutFor(c.size);
    const TerminalLayout l = layoutFor(c.size, c.limit);
    EXPECT_LE(l.pictureColumns, std::max(c.limit.columns, 1));
    EXPECT_LE(l.pictureRows, std::max(c.limit.rows, 1));
    EXPECT_GE(l.pictureColumns, 1);
    EXPECT_GE(l.picturePixelRows, 1);
    if (free.pictureColumns <= c.limit.columns && free.pictureRows <= c.limit.rows) {
      EXPECT_EQ(l, free);
      continue;
    }
    // The largest of its shape within the limit: one side used up.
    EXPECT_TRUE(l.pictureColumns == c.limit.columns || l.pictureRows == c.limit.rows ||
                c.limit.columns < 1)
        << l.pictureColumns << " x " << l.pictureRows;
    if (l.pictureColumns > 2) {
      EXPECT_NEAR(l.pictureColumns * 408.0 / 800.0, l.picturePixelRows, 1.0);
    }
    EXPECT_EQ(l.textRowCount, free.textRowCount);
    EXPECT_EQ(l.textTop, l.top + l.pictureRows);
    EXPECT_NEAR(2 * l.pictureLeft + l.pictureColumns, c.size.columns, 1);
    EXPECT_NEAR(2 * l.top + l.pictureRows + l.textRowCount, c.size.rows, 1);
  }
}

TEST(TerminalLayout, TextRowsOfThePictureAreaCoverItInOrder) {
  TerminalLayout l = layoutFor({80, 24});
  for (int row = 0; row < pictureTextRows; ++row) {
    RowSpan span =
        pictureRowsOfLines(l, textCellLines * row, textCellLines * (row + 1), pictureLines);
    EXPECT_EQ(span.first, row);
    EXPECT_EQ(span.end, row + 1);
  }
  RowSpan whole = pictureColumnsOfTextColumns(l, 0, 40);
  EXPECT_EQ(whole.first, 0);
  EXPECT_EQ(whole.end, l.pictureColumns);
  RowSpan credits = pictureColumnsOfTextColumns(l, 3, 23);
  EXPECT_EQ(credits.first, 4);
  EXPECT_EQ(credits.end, 37);
}

}  // namespace
}  // namespace tale::frontend::terminal
