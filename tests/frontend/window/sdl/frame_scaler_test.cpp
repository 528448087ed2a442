// The frame drawn into a window's pixels: a band of rows redrawn after a change gives the
// pixels of a whole redraw, at whole scales, shrunk and stretched smoothly; whole scales copy
// dots exactly, the smooth step keeps a flat colour flat to the edges, and the bars are black.
#include "frontend/window/sdl/frame_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tale::frontend {
namespace {

// The generator starts from the same seed on each call and wraps at 32 bits, so a given size
// always yields the same picture. Each byte is the state's top eight bits, as the low bits of such
// a generator repeat after short cycles.
screen::Image patterned(int width, int height) {
  screen::Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  uint32_t state = 12345;
  for (uint8_t& byte : image.rgb) {
    state = state * 1103515245 + 12345;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return image;
}

// The odd fill value makes a pixel left undrawn stand out against an expected colour. The view
// points into the vector's own storage, so pixels must stay declared before target, and a copied
// Target would still draw into the first one's pixels.
struct Target {
  Target(int width, int height)
      : pixels(static_cast<size_t>(width) * height, 0x12345678u),
        target{reinterpret_cast<uint8_t*>(pixels.data()), width * 4, width, height} {}
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * target.width + x]; }
  std::vector<uint32_t> pixels;
  PixelTarget target;
};

struct ScaleCase {
  const char* name;
  PixelRect place;
  bool smooth;
};

class FrameScaler : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FrameScaler, ABandRedrawnAfterAChangeGivesTheWholeRedraw) {
  // The bars are equal on both sides: 7 + 288 + 7 gives a window 302 wide.
  const ScaleCase& c = GetParam();
  const int width = c.place.x * 2 + c.place.width;
  const int height = c.place.y * 2 + c.place.height;
  screen::Image frame = patterned(96, 60);
  Target shown(width, height);
  drawBars(c.place, shown.target);
  drawScaledRows(frame, c.place, c.smooth, {0, height}, shown.target);
  // The changes pile up on one target that is never redrawn whole, so an error left by one band
  // also fails the later comparisons.
  for (screen::RowBand changed : {screen::RowBand{0, 1}, {29, 31}, {59, 60}, {10, 50}}) {
    SCOPED_TRACE(std::to_string(changed.first) + "-" + std::to_string(changed.end));
    for (int y = changed.first; y < changed.end; ++y) {
      for (int x = 0; x < frame.width; ++x)
        frame.rgb[3 * (static_cast<size_t>(y) * 96 + x)] ^= 0x5A;
    }
    screen::RowBand rows = windowRowsShowing(frame.height, c.place, c.smooth, changed);
    // Without this limit, a band covering the whole window would pass too. One changed row of 60
    // stretched to 157 may cost (1 + 2) * 157 / 60 + 2 = 9 rows.
    EXPECT_LE(rows.end - rows.first,
              (changed.end - changed.first + 2) * c.place.height / frame.height + 2);
    drawScaledRows(frame, c.place, c.smooth, rows, shown.target);
    Target whole(width, height);
    drawBars(c.place, whole.target);
    drawScaledRows(frame, c.place, c.smooth, {0, height}, whole.target);
    ASSERT_EQ(shown.pixels, whole.pixels);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, FrameScaler,
    ::testing::Values(ScaleCase{"Whole", {0, 0, 96, 60}, false},
                      ScaleCase{"ThreeTimesLetterboxed", {7, 5, 288, 180}, false},
                      ScaleCase{"Shrunk", {3, 0, 70, 44}, false},
                      ScaleCase{"SmoothStretch", {11, 0, 250, 157}, true},
                      ScaleCase{"SmoothShrink", {0, 2, 61, 38}, true}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST(FrameScaler, AWholeScaleCopiesEachDotIntoItsSquareAndTheBarsAreBlack) {
  screen::Image frame = patterned(20, 10);
  const PixelRect place{4, 2, 60, 30};
  Target t(68, 34);
  // These bits are expected in the bars and the picture alike.
  t.target.fixed = 0xFF000000u;
  drawBars(place, t.target);
  drawScaledRows(frame, place, false, {0, 34}, t.target);
  for (int y = 0; y < 34; ++y) {
    for (int x = 0; x < 68; ++x) {
      bool inside = x >= 4 && x < 64 && y >= 2 && y < 32;
      uint32_t want = 0xFF000000u;
      if (inside) {
        // Columns 4 to 6 show dot 0, and column 63 shows dot 19, the last.
        const uint8_t* p = frame.pixel((x - 4) / 3, (y - 2) / 3);
        want |= uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      }
      ASSERT_EQ(t.at(x, y), want) << x << "," << y;
    }
  }
}

// Neither 37 / 8 nor 23 / 5 is whole, so blending weights that fell short of their full sum would
// change the colour.
TEST(FrameScaler, TheSmoothStepKeepsAFlatColourFlatToTheEdges) {
  screen::Image frame{8, 5, {}};
  for (int i = 0; i < 40; ++i) frame.rgb.insert(frame.rgb.end(), {0xAA, 0x55, 0x01});
  Target t(37, 23);
  drawScaledRows(frame, {0, 0, 37, 23}, true, {0, 23}, t.target);
  for (uint32_t pixel : t.pixels) ASSERT_EQ(pixel, 0xAA5501u);
}

}  // namespace
}  // namespace tale::frontend
