/*
 * Checks how ellipse points are computed and how lines, rectangles and ellipses are plotted, by
 * drawing into emulated video memory and reading it back. The expected result is either a
 * hand-written set of logical pixels, built with the small set helpers, or the memory of a second
 * rig that plotted the same figure by simpler means. The cases build on each other: points are
 * checked first, then lines, then the figures made from them. A rig keeps whatever was drawn on
 * it, so cases that must not mix each get their own.
 */
#include "picture/outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/picture_rig.h"

namespace tale::testing {
namespace {

using picture::EllipsePoints;
using picture::Point;

// Holds (x, y) pairs without order or repeats, so a comparison shows which pixels are set but not
// how often or in what order they were plotted.
PixelSet pixelsOf(std::initializer_list<std::pair<int, int>> points) {
  return PixelSet(points);
}

// Both ends are included: rowRun(0, 0, 10) is 11 pixels. A toX below fromX gives an empty set.
PixelSet rowRun(int y, int fromX, int toX) {
  PixelSet set;
  for (int x = fromX; x <= toX; ++x) set.insert({x, y});
  return set;
}

PixelSet columnRun(int x, int fromY, int toY) {
  PixelSet set;
  for (int y = fromY; y <= toY; ++y) set.insert({x, y});
  return set;
}

// Pixels that parts share, such as the corners of a box, count once.
PixelSet unite(std::initializer_list<PixelSet> parts) {
  PixelSet all;
  for (const PixelSet& part : parts) all.insert(part.begin(), part.end());
  return all;
}

TEST(EllipsePoints, MatchTheWorkedFigure) {
  // The 32 points run in four quarters of eight, starting at the right and going through larger y
  // first. Offsets reach one less than the radius: 80 + 39 = 119 and 68 + 29 = 97. Point 15 - i
  // mirrors point i across the centre's x, and point 31 - i mirrors it across the centre's y:
  // points 1 and 30 are at y 73 and 63.
  const EllipsePoints expected = {{
      {119, 68}, {119, 73}, {116, 79}, {113, 84}, {108, 89}, {102, 92}, {95, 95},  {87, 97},
      {73, 97},  {65, 95},  {58, 92},  {52, 89},  {47, 84},  {44, 79},  {41, 73},  {41, 68},
      {41, 68},  {41, 63},  {44, 57},  {47, 52},  {52, 47},  {58, 44},  {65, 41},  {73, 39},
      {87, 39},  {95, 41},  {102, 44}, {108, 47}, {113, 52}, {116, 57}, {119, 63}, {119, 68},
  }};
  EXPECT_EQ(picture::ellipsePoints(80, 68, 40, 30), expected);
  // Only the low 8 bits of each argument count.
  EXPECT_EQ(picture::ellipsePoints(80 + 256, 68 + 512, 40 + 256, 30 + 768), expected);
}

TEST(EllipsePoints, WrapAtTheByteEdges) {
  // Points 10 and 21 lie 11 left of the centre, so 10 - 11 wraps to 255, while their neighbours 9
  // and 22, 7 left of it, stay at 3.
  const EllipsePoints p = picture::ellipsePoints(10, 50, 20, 10);
  EXPECT_EQ(p[21], (Point{255, 42}));
  EXPECT_EQ(p[22], (Point{3, 41}));
  EXPECT_EQ(p[9], (Point{3, 59}));
  EXPECT_EQ(p[10], (Point{255, 58}));
  // Above y 0 the points wrap to the bottom of the byte range.
  const EllipsePoints q = picture::ellipsePoints(80, 5, 20, 20);
  // 5 - 19 is -14, which is 242 as a byte.
  EXPECT_EQ(q[23].y, static_cast<uint8_t>(5 - 19));
  // The widest offset is rx - 1, and the outline closes on itself.
  for (int r = 1; r < 256; ++r) {
    // Starts at radius 1 because the expected offset r - 1 would be negative for 0. Points 15 and
    // 16 are equal since two quarters meet there, at the left end.
    const EllipsePoints e = picture::ellipsePoints(0, 0, r, r);
    EXPECT_EQ(e[0].x, r - 1) << r;
    EXPECT_EQ(e[31], e[0]) << r;
    EXPECT_EQ(e[15], e[16]) << r;
  }
}

struct LineCase {
  const char* name;
  // Signed so that a case can start left of x 0.
  int16_t x1, y1, x2, y2;
  // What is left to see after wrapping and clipping, not every step of the line.
  PixelSet pixels;
};

class LinePixels : public ::testing::TestWithParam<DisplayKind> {};

TEST_P(LinePixels, PlotTheStepsOfEachLine) {
  // On a tie the minor coordinate steps at once, so the direction matters: from (0,0) to (4,1) the
  // middle pixel is (2,1), but from (4,1) to (0,0) it is (2,0). The rig's view ends before y 136,
  // which cuts the column from 130 to 140 after 135.
  const LineCase cases[] = {
      {"zero length", 5, 5, 5, 5, pixelsOf({{5, 5}})},
      {"shallow", 0, 0, 3, 1, pixelsOf({{0, 0}, {1, 0}, {2, 1}, {3, 1}})},
      {"even major forward", 0, 0, 4, 1, pixelsOf({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}})},
      {"even major backward", 4, 1, 0, 0, pixelsOf({{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}})},
      {"steep", 0, 0, 1, 6, pixelsOf({{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}})},
      {"up and left", 10, 2, 2, 7,
       pixelsOf({{10, 2}, {9, 3}, {8, 3}, {7, 4}, {6, 5}, {5, 5}, {4, 6}, {3, 6}, {2, 7}})},
      {"diagonal steps along x", 3, 3, 0, 0, pixelsOf({{3, 3}, {2, 2}, {1, 1}, {0, 0}})},
      {"horizontal", 0, 0, 10, 0, rowRun(0, 0, 10)},
      {"past x 255 shows from 0", 250, 10, 265, 10, rowRun(10, 0, 9)},
      {"right of the view", 150, 20, 170, 20, rowRun(20, 150, 159)},
      {"below the view", 0, 130, 0, 140, columnRun(0, 130, 135)},
      {"negative x is 255 and more", -3, 30, 2, 30, rowRun(30, 0, 2)},
  };
  for (const LineCase& c : cases) {
    PictureRig rig(GetParam());
    rig.renderer.drawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(rig.setPixels(), c.pixels) << c.name;
    // The set comparison accepts any nonzero pixel; this also requires all of the pixel's bits to
    // be set.
    for (const auto& [x, y] : c.pixels) EXPECT_EQ(rig.pixel(x, y), rig.outlineValue()) << c.name;
  }
}

// The display's word becomes part of the test name, so it must be unique and made of characters
// that GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(AllDisplays, LinePixels, ::testing::ValuesIn(allDisplayKinds),
                         [](const auto& info) { return kindName(info.param); });

// In XOR mode a pixel plotted twice is clear again: that shows how often each is plotted.
TEST(Line, PlotsAPointLineTwiceAndEveryOtherPixelOnce) {
  PictureRig rig(DisplayKind::composite);
  rig.raster.setPlotModeXor();
  rig.renderer.drawLine(5, 5, 5, 5);
  EXPECT_TRUE(rig.setPixels().empty());
  // The point line left the screen clear, so the count is this line's alone: x 0 to 6 is 7 pixels.
  rig.renderer.drawLine(0, 0, 6, 2);
  EXPECT_EQ(rig.setPixels().size(), 7u);
}

// Rows are written a byte at a time and columns a bank at a time (every second row on the CGA,
// every fourth on the PCjr): rows across the bytes' pixel pairs to the screen's edges, columns
// from every bank's rows to the screen's last, both ways, set and flipped over pixels already
// set, as plotPixel plots them. A line that sets no new bit counts no change.
TEST_P(LinePixels, RowsAndColumnsPlotAsEachPixelWould) {
  struct Case {
    int16_t x1, y1, x2, y2;
  };
  std::vector<Case> cases;
  // Lengths 0 to 8 with four starting offsets cover both halves of a byte's pixel pair and, for
  // columns starting at y 188 to 191, each remainder of y by 4. The longest column ends at 188 + 3
  // + 8 = 199, the last row.
  for (int16_t length = 0; length < 9; ++length) {
    for (int16_t from = 0; from < 4; ++from) {
      cases.push_back({from, 0, static_cast<int16_t>(from + length), 0});
      cases.push_back({static_cast<int16_t>(159 - from - length), 199, 159, 199});
      cases.push_back({static_cast<int16_t>(from + 7), static_cast<int16_t>(188 + from),
                       static_cast<int16_t>(from + 7), static_cast<int16_t>(188 + from + length)});
      cases.push_back({159, static_cast<int16_t>(199 - length), 159, 199});
    }
  }
  for (const bool flip : {false, true}) {
    for (const Case& c : cases) {
      // The limit of 200 replaces the default 136, which would clip the lines near the bottom of
      // the screen.
      PictureRig rig(GetParam(), runtime::defaultReserveSize, 200);
      PictureRig plain(GetParam(), runtime::defaultReserveSize, 200);
      for (PictureRig* r : {&rig, &plain}) {
        // Every third pixel of the line's rows and columns set.
        for (int y = 0; y < 200; ++y) {
          for (int x = 0; x < 160; ++x) {
            // Whole rows and columns are seeded, not just the line's own pixels, so a byte-wide
            // write that disturbs a neighbour shows up in the memory comparison.
            if ((x + y) % 3 == 0 && (y == c.y1 || y == c.y2 || x == c.x1 || x == c.x2))
              r->raster.plotPixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
          }
        }
        // Switched on only after seeding, so both rigs start from the same set pixels in either
        // mode.
        if (flip) r->raster.setPlotModeXor();
      }
      const std::string name = "(" + std::to_string(c.x1) + "," + std::to_string(c.y1) + ")-(" +
                               std::to_string(c.x2) + "," + std::to_string(c.y2) + ")" +
                               (flip ? " xor" : "");
      // Read after seeding, so that only the line's own writes can raise the count.
      const uint64_t before = rig.raster.video().generation();
      rig.renderer.drawLine(c.x1, c.y1, c.x2, c.y2);
      // Of two pixels side by side, one at least was clear.
      const bool point = c.x1 == c.x2 && c.y1 == c.y2;
      // A point is left out: its pixel may already be set, and in XOR mode its two plots cancel.
      if (!point) {
        EXPECT_GT(rig.raster.video().generation(), before) << name;
      }
      rig.renderer.drawLine(c.x2, c.y2, c.x1, c.y1);
      // A point line is plotted twice.
      const int times = point ? 4 : 2;
      for (int k = 0; k < times; ++k) {
        // Each case has x1 <= x2 and y1 <= y2 with one pair equal, so the two loops visit exactly
        // the line's pixels.
        for (int y = c.y1; y <= c.y2; ++y) {
          for (int x = c.x1; x <= c.x2; ++x)
            plain.raster.plotPixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        }
      }
      EXPECT_EQ(rig.memory(), plain.memory()) << name;
      // Only when setting: by now all the line's bits are set, whereas in XOR mode another pass
      // would flip them again.
      if (!flip) {
        const uint64_t drawn = rig.raster.video().generation();
        rig.renderer.drawLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(rig.raster.video().generation(), drawn) << name;
      }
    }
  }
}

struct RectangleCase {
  const char* name;
  // The far edges lie at x + w and y + h and are drawn too, so a width of 8 covers 9 pixels and a
  // size of 0 by 0 still gives one.
  uint16_t x, y, w, h;
  PixelSet pixels;
};

TEST(Rectangle, DrawsFourEdgesToTheFarCorner) {
  const RectangleCase cases[] = {
      {"point", 7, 9, 0, 0, pixelsOf({{7, 9}})},
      {"vertical line", 20, 30, 0, 5, columnRun(20, 30, 35)},
      {"horizontal line", 20, 30, 4, 0, rowRun(30, 20, 24)},
      {"box", 16, 32, 8, 6,
       unite(
           {rowRun(32, 16, 24), rowRun(38, 16, 24), columnRun(16, 32, 38), columnRun(24, 32, 38)})},
      // Edges from x 200 to 300: 256 to 300 show at 0 to 44; the left edge not at all.
      {"wraps past x 255", 200, 10, 100, 10,
       unite({rowRun(10, 0, 44), rowRun(20, 0, 44), columnRun(44, 10, 20)})},
  };
  for (const RectangleCase& c : cases) {
    PictureRig rig(DisplayKind::composite);
    rig.renderer.drawRectangle(c.x, c.y, c.w, c.h);
    EXPECT_EQ(rig.setPixels(), c.pixels) << c.name;
  }
}

struct EllipseCase {
  const char* name;
  uint16_t rx, ry;
  PixelSet offsets;  // around the centre
};

TEST(Ellipse, SmallFigures) {
  // Offsets reach the radius less one, so radii 0 and 1 both give a single pixel. For 4 by 3 they
  // reach 3 and 2, and the corners at (3, 2) stay clear.
  const EllipseCase cases[] = {
      {"radii 0", 0, 0, pixelsOf({{0, 0}})},
      {"radii 1", 1, 1, pixelsOf({{0, 0}})},
      {"radii 2", 2, 2,
       pixelsOf({{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}})},
      {"4 by 3", 4, 3,
       unite({rowRun(-2, -2, 2), rowRun(2, -2, 2), columnRun(-3, -1, 1), columnRun(3, -1, 1)})},
  };
  const int cx = 50;
  const int cy = 40;
  for (const EllipseCase& c : cases) {
    PictureRig rig(DisplayKind::composite);
    rig.renderer.drawEllipse(cx, cy, c.rx, c.ry);
    PixelSet expected;
    for (const auto& [dx, dy] : c.offsets) expected.insert({cx + dx, cy + dy});
    EXPECT_EQ(rig.setPixels(), expected) << c.name;
  }
}

TEST(Ellipse, LeftOfXZeroCrossesFromTheRightEdge) {
  PictureRig rig(DisplayKind::composite);
  // These are points 21 and 22 of the ellipse drawn below. The line takes the wrapped 255 as it is
  // and runs left across the screen to 3. Of its 252 steps, the 126th reaches x 129 and moves to
  // row 41; x 160 to 255 lie off the screen.
  rig.renderer.drawLine(255, 42, 3, 41);
  EXPECT_EQ(rig.setPixels(), unite({rowRun(42, 130, 159), rowRun(41, 3, 129)}));

  PictureRig bottom(DisplayKind::composite);
  // The same crossing at the bottom, points 9 and 10, now running right: 3 + 126 = 129 is the
  // first pixel on row 58.
  bottom.renderer.drawLine(3, 59, 255, 58);
  EXPECT_EQ(bottom.setPixels(), unite({rowRun(59, 3, 128), rowRun(58, 129, 159)}));

  PictureRig whole(DisplayKind::composite);
  whole.renderer.drawEllipse(10, 50, 20, 10);
  const PixelSet drawn = whole.setPixels();
  for (const PixelSet& part : {rig.setPixels(), bottom.setPixels()}) {
    // Only containment is checked, because the ellipse's other lines add pixels of their own.
    for (const auto& p : part) EXPECT_TRUE(drawn.contains(p)) << p.first << "," << p.second;
  }
  // Nothing is drawn beyond the figure's own rows.
  for (const auto& [x, y] : drawn) {
    EXPECT_GE(y, 41);
    EXPECT_LE(y, 59);
  }
}

TEST(Ellipse, DrawsTheLinesThroughItsPoints) {
  PictureRig rig(DisplayKind::composite);
  rig.renderer.drawEllipse(80, 68, 40, 30);
  PictureRig lines(DisplayKind::composite);
  const EllipsePoints p = picture::ellipsePoints(80, 68, 40, 30);
  // 31 lines join the 32 points; none is needed from last to first, because those two are equal.
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    lines.renderer.drawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
  }
  EXPECT_EQ(rig.memory(), lines.memory());
  const PixelSet drawn = rig.setPixels();
  // The set is ordered by x first, so its first and last entries give the leftmost and rightmost
  // columns, 80 - 39 and 80 + 39.
  EXPECT_EQ(drawn.begin()->first, 41);
  EXPECT_EQ(drawn.rbegin()->first, 119);
}

}  // namespace
}  // namespace tale::testing
