/*
 * Runs short byte pictures through drawPicture and compares the whole video memory with that of a
 * second rig, on which the same figures are drawn by direct calls. A command byte is followed by
 * groups of operands, which go on until a byte in the place of a group's first operand is a
 * command or the end byte FF. The number returned is also checked, as the count of bytes consumed,
 * the end byte included. Fill colour is state kept in the raster between commands, so the fill
 * pattern is compared as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "picture/picture.h"
#include "picture/picture_rig.h"

namespace tale::testing {
namespace {

using picture::PictureRenderer;
using runtime::FillContext;
using Bytes = std::vector<uint8_t>;
using Reference = std::function<void(PictureRenderer&, display::Raster&)>;

constexpr FillContext story = FillContext::storyPicture;

// The result is the position just behind the end byte, or the size of the picture if the bytes run
// out first.
uint16_t draw(PictureRig& rig, const Bytes& bytes) {
  return rig.renderer.drawPicture(bytes, story);
}

// The parameter is the display kind. The suite is registered as AllDisplays/Interpreter, so the
// plain tests below can share the name Interpreter.
class Interpreter : public ::testing::TestWithParam<DisplayKind> {};

TEST_P(Interpreter, DrawsTheWorkedExample) {
  // F5 takes x, y, width and height: 16, 32, 8, 6. F6 takes centre and radii: 80, 64, 20, 10. F4
  // takes colour 3, then the seed (0x51, 0x40), which is (81, 64). With the end byte that makes 5
  // + 5 + 4 + 1 = 15 bytes.
  const Bytes bytes = {0xF5, 0x10, 0x20, 0x08, 0x06, 0xF6, 0x50, 0x40,
                       0x14, 0x0A, 0xF4, 0x03, 0x51, 0x40, 0xFF};
  PictureRig rig(GetParam());
  EXPECT_EQ(draw(rig, bytes), bytes.size());

  PictureRig reference(GetParam());
  reference.renderer.drawRectangle(16, 32, 8, 6);
  reference.renderer.drawEllipse(80, 64, 20, 10);
  // floodFill has no colour argument, so the colour must be selected before it.
  reference.raster.selectFillColour(3);
  reference.renderer.floodFill(81, 64, story);
  EXPECT_EQ(rig.memory(), reference.memory());

  const uint16_t pattern = rig.raster.fillPattern;
  EXPECT_EQ(pattern, reference.raster.fillPattern);
  EXPECT_EQ(rig.pixel(16, 32), rig.outlineValue());
  // Width and height are distances to the far edge: the corner 16 + 8, 32 + 6 belongs to the
  // outline.
  EXPECT_EQ(rig.pixel(24, 38), rig.outlineValue());
  EXPECT_EQ(rig.pixel(81, 64), rig.filledValue(pattern, 81, 64));
  // Four rows above the seed, so the fill must have spread. Column 81 is odd and both rows are
  // even, so a CGA shows the low nibble of the pattern's low byte at both points.
  EXPECT_EQ(rig.pixel(81, 60), rig.filledValue(pattern, 81, 60));
  EXPECT_EQ(rig.pixel(110, 64), 0);  // outside the ellipse
}

TEST_P(Interpreter, FramePictureOutlinesThePictureArea) {
  PictureRig rig(GetParam());
  EXPECT_EQ(rig.renderer.drawPicture(picture::framePicture, story), 12);
  // The set compares the whole raster, so a stray pixel inside the frame fails too. Both loops
  // insert the corners, which the set keeps once.
  PixelSet edges;
  for (int x = 0; x < 160; ++x) edges.insert({{x, 0}, {x, 135}});
  for (int y = 0; y < 136; ++y) edges.insert({{0, y}, {159, y}});
  EXPECT_EQ(rig.setPixels(), edges);
}

INSTANTIATE_TEST_SUITE_P(AllDisplays, Interpreter, ::testing::ValuesIn(allDisplayKinds),
                         [](const auto& info) { return kindName(info.param); });

TEST(Interpreter, QuestionPictureNeedsTheWholeScreen) {
  for (uint16_t limitY : {136, 200}) {
    // The third argument is the clip limit in rows. At 136 the line on row 160 is cut off, at 200
    // it shows, and 16 bytes are consumed either way.
    PictureRig rig(DisplayKind::composite, runtime::defaultReserveSize, limitY);
    EXPECT_EQ(rig.renderer.drawPicture(picture::questionPicture, story), 16);
    PixelSet lines;
    for (int x = 0; x < 160; ++x) {
      lines.insert({{x, 0}, {x, 23}});
      if (limitY == 200) lines.insert({x, 160});
    }
    EXPECT_EQ(rig.setPixels(), lines) << limitY;
  }
}

// An unusual picture, with direct calls that must leave the same video memory and fill pattern on
// a fresh rig.
struct ByteCase {
  const char* name;
  Bytes bytes;
  uint16_t position;  // the result
  Reference reference;
};

// Each picture must draw exactly what the reference calls draw, and stop where it says.
TEST(Interpreter, OddByteSequences) {
  const auto nothing = [](PictureRenderer&, display::Raster&) {};
  const auto line = [](int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // The closure is called long after this helper has returned, so it must hold copies of the
    // coordinates; references would dangle.
    return [=](PictureRenderer& r, display::Raster&) { r.drawLine(x1, y1, x2, y2); };
  };
  const auto colour = [](uint16_t c) {
    return [=](PictureRenderer&, display::Raster& raster) { raster.selectFillColour(c); };
  };
  const ByteCase cases[] = {
      {"end alone", {0xFF}, 1, nothing},
      {"one line", {0xF0, 0x00, 0x00, 0x0A, 0x00, 0xFF}, 6, line(0, 0, 10, 0)},
      {"point line", {0xF0, 0x0A, 0x0A, 0x0A, 0x0A, 0xFF}, 6, line(10, 10, 10, 10)},
      {"polyline of three points",
       {0xF0, 0x00, 0x00, 0x0A, 0x00, 0x0A, 0x0A, 0xFF},
       8,
       [](PictureRenderer& r, display::Raster&) {
         // The second line starts where the first ended: the bytes give (0, 0), (10, 0) and (10,
         // 10) without repeating the middle point.
         r.drawLine(0, 0, 10, 0);
         r.drawLine(10, 0, 10, 10);
       }},
      {"fill with no seed", {0xF4, 0x05, 0xFF}, 3, colour(5)},
      {"fill with no seed, then a line",
       {0xF4, 0x05, 0xF0, 0x00, 0x00, 0x05, 0x00, 0xFF},
       8,
       [](PictureRenderer& r, display::Raster& raster) {
         // F0 stands where the x of a seed could be, so it is read as the next command and not as
         // x 240. The colour has been selected by then.
         raster.selectFillColour(5);
         r.drawLine(0, 0, 5, 0);
       }},
      // Neither F5 is a command: each is the y of a point.
      {"command bytes as ys", {0xF0, 0x10, 0xF5, 0x20, 0xF5, 0xFF}, 6, line(16, 245, 32, 245)},
      // The first FF is the x of the first group; the picture ends at the second.
      {"end byte as an x",
       {0xF5, 0xFF, 0x00, 0x00, 0x00, 0xFF},
       6,
       [](PictureRenderer& r, display::Raster&) { r.drawRectangle(255, 0, 0, 0); }},
      {"rest of a group takes any value",
       {0xF5, 0x10, 0x10, 0xF0, 0xF0, 0x20, 0x20, 0xFE, 0xFF, 0xFF},
       10,
       [](PictureRenderer& r, display::Raster&) {
         // Only the first byte of a group is tested for a command. F0 F0 are the width and height
         // 240 here, and FE FF are 254 and 255, so the picture ends at the last FF.
         r.drawRectangle(16, 16, 240, 240);
         r.drawRectangle(32, 32, 254, 255);
       }},
      {"ellipses",
       {0xF6, 0x50, 0x40, 0x14, 0x0A, 0x20, 0x20, 0x05, 0xF3, 0xFF},
       10,
       [](PictureRenderer& r, display::Raster&) {
         // The second group needs no F6 of its own, and its last byte F3 is the vertical radius
         // 243.
         r.drawEllipse(80, 64, 20, 10);
         r.drawEllipse(32, 32, 5, 0xF3);
       }},
      {"unknown bytes skipped",
       {0xF2, 0x10, 0x20, 0xF0, 0x00, 0x00, 0x05, 0x05, 0xFF},
       9,
       line(0, 0, 5, 5)},
      {"every unknown command byte",
       {0xF1, 0xF3, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0x00, 0xEF, 0xFF},
       13,
       nothing},
      {"colour byte above 15 is taken",
       {0xF5, 0x00, 0x00, 0x09, 0x06, 0xF4, 0xF3, 0x04, 0x03, 0xFF},
       10,
       [](PictureRenderer& r, display::Raster& raster) {
         // The seed (4, 3) lies inside the box from (0, 0) to (9, 6), so the fill stays within the
         // outline.
         r.drawRectangle(0, 0, 9, 6);
         raster.selectFillColour(0xF3);
         r.floodFill(4, 3, story);
       }},
      {"bytes behind the end are not read",
       {0xF0, 0x00, 0x00, 0x05, 0x00, 0xFF, 0xF0, 0x00, 0x10, 0x05, 0x10, 0xFF},
       6,
       line(0, 0, 5, 0)},
      // Pictures that run out before their end command keep every whole group.
      {"empty", {}, 0, nothing},
      {"no end", {0xF0, 0x00, 0x00, 0x05, 0x00}, 5, line(0, 0, 5, 0)},
      {"cut in a polyline group", {0xF0, 0x00, 0x00, 0x05, 0x00, 0x05}, 6, line(0, 0, 5, 0)},
      {"cut in the first point", {0xF0, 0x00}, 2, nothing},
      {"cut in a rectangle", {0xF5, 0x10, 0x10, 0x05}, 4, nothing},
      {"cut in a second group",
       {0xF5, 0x10, 0x10, 0x05, 0x05, 0x20, 0x20, 0x05},
       8,
       [](PictureRenderer& r, display::Raster&) { r.drawRectangle(16, 16, 5, 5); }},
      {"cut before the colour", {0xF4}, 1, nothing},
      {"cut in a seed",
       {0xF5, 0x00, 0x00, 0x09, 0x06, 0xF4, 0x03, 0x04},
       8,
       [](PictureRenderer& r, display::Raster& raster) {
         // The colour takes effect although the seed is cut: the lone x 04 is consumed, which
         // makes the position 8, but nothing is filled.
         r.drawRectangle(0, 0, 9, 6);
         raster.selectFillColour(3);
       }},
      {"a buffer never loaded", Bytes(1024, 0), 1024, nothing},
  };
  for (const ByteCase& c : cases) {
    // Fresh rigs for each case keep pixels and the fill pattern of one picture out of the next.
    PictureRig rig(DisplayKind::composite);
    PictureRig reference(DisplayKind::composite);
    EXPECT_EQ(draw(rig, c.bytes), c.position) << c.name;
    c.reference(reference.renderer, reference.raster);
    EXPECT_EQ(rig.memory(), reference.memory()) << c.name;
    // A colour selected without a seed leaves no trace in video memory; only the pattern shows it.
    EXPECT_EQ(rig.raster.fillPattern, reference.raster.fillPattern) << c.name;
  }
}

TEST(Interpreter, ReadsNoByteAtOrBeyondItsExtent) {
  // The extent ends inside a buffer that goes on with bytes that would draw: the look at the
  // next byte must not reach them.
  const Bytes buffer = {0xF0, 0x00, 0x00, 0x05, 0x00, 0x05, 0x05, 0xFF};
  PictureRig rig(DisplayKind::composite);
  // The first five bytes give the line from (0, 0) to (5, 0). Reading on would take 05 05 as
  // another point and draw to (5, 5).
  EXPECT_EQ(rig.renderer.drawPicture(std::span(buffer).first(5), story), 5);
  EXPECT_EQ(rig.setPixels(), PixelSet({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
}

TEST(Interpreter, CommandBytesAsYsAreDrawnWhereTheyPoint) {
  // With the view moved down, the line at y 245 shows, so the F5s were taken as ys.
  PictureRig rig(DisplayKind::composite);
  // 100 - 245 is -145, stored as 65391. Adding y 245 gives 65636, which wraps at 65536 to row 100.
  rig.raster.setPictureOrigin(0, static_cast<uint16_t>(100 - 245));
  draw(rig, {0xF0, 0x10, 0xF5, 0x20, 0xF5, 0xFF});
  PixelSet row;
  for (int x = 16; x <= 32; ++x) row.insert({x, 100});
  EXPECT_EQ(rig.setPixels(), row);
}

TEST(Interpreter, SelectsOrModeFirst) {
  // A point line plots its pixel twice, which XOR would clear.
  PictureRig rig(DisplayKind::composite);
  rig.raster.setPlotModeXor();
  draw(rig, {0xF0, 0x0A, 0x0A, 0x0A, 0x0A, 0xFF});
  // Mode 0 is OR, and it is still selected after the picture has ended.
  EXPECT_EQ(rig.raster.plotMode, 0);
  EXPECT_EQ(rig.setPixels(), PixelSet({{10, 10}}));
}

TEST(Interpreter, FillsEachSeedInTurn) {
  // Two boxes, two seeds of one fill command; a third seed inside the first box finds it
  // filled and does nothing.
  const Bytes bytes = {0xF5, 0x00, 0x00, 0x09, 0x06, 0x20, 0x00, 0x09, 0x06,
                       0xF4, 0x02, 0x04, 0x03, 0x24, 0x03, 0x05, 0x04, 0xFF};
  PictureRig rig(DisplayKind::pcjr);
  // The boxes cover x 0 to 9 and 32 to 41. The seeds of the single F4 are (4, 3), (36, 3) and (5,
  // 4), all with colour 2.
  draw(rig, bytes);
  const uint16_t pattern = rig.raster.fillPattern;
  EXPECT_EQ(rig.pixel(4, 3), rig.filledValue(pattern, 4, 3));
  EXPECT_EQ(rig.pixel(36, 3), rig.filledValue(pattern, 36, 3));
  // Column 20 lies between the boxes, so a set pixel here would mean that a fill had leaked out.
  EXPECT_EQ(rig.pixel(20, 3), 0);
}

}  // namespace
}  // namespace tale::testing
