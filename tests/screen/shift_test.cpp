/*
 * Moves the picture by changing the CRTC's horizontal sync position and compares the result with
 * the centred picture. Each test draws through the fixture, renders, writes the register and
 * renders again. With a border the picture must slide within the frame, uncut at the furthest
 * positions tested. Without one the image must not change at all.
 */
#include <gtest/gtest.h>

#include "screen/frame_geometry.h"
#include "screen/screen_fixture.h"
#include "support/screen_snapshot.h"

namespace tale::screen {
namespace {

using display::DisplayKind;
using testing::rgbAt;
using testing::savedScreen;
using testing::ScreenSetup;

// A picture with something different in every column and row.
void pattern(ScreenSetup& setup) {
  // Modulo 256 the byte grows by 120 from one column to the next and by 17 from one row to the
  // next, so a picture displaced by one pixel either way does not match itself.
  for (uint16_t y = 0; y < 200; ++y) {
    for (uint16_t x = 0; x < 160; ++x)
      setup.setPixel(x, y, static_cast<uint8_t>((x * 7 + y) * 0x11 + x));
  }
}

struct ShiftCase {
  DisplayKind kind;
  CompositeMode mode;
  int r2;     // relative to the centred value
  int shift;  // grid dots to the right
};

class Shift : public ::testing::TestWithParam<ShiftCase> {};

// Renders centred, shifts, then looks up each picture dot of the new image at its old place,
// c.shift dots back.
TEST_P(Shift, MovesThePictureByCharacterClocksAndShowsTheBorderWhereItLeft) {
  const ShiftCase& c = GetParam();
  ScreenSetup setup(c.kind);
  pattern(setup);
  ScreenOptions options = ScreenSetup::rawOptions();
  options.border = true;
  options.composite = c.mode;
  // Kept as a copy, because the later render reuses the image that setup owns.
  Image centred = setup.render(options);
  int centre = setup.machine.video.crtc(pc::crtc::horizontalSyncPosition);
  setup.setHorizontalSync(static_cast<uint8_t>(centre + c.r2));
  // Checked before any pixels, so a wrong register conversion is told apart from a wrong drawing.
  ASSERT_EQ(horizontalShift(setup.machine.video), c.shift);
  const Image& shifted = setup.render(options);
  ASSERT_EQ(shifted.width, centred.width);
  Rgb border = rgbAt(centred, 0, 0);
  // With a border of 64, a shift of 64 puts the picture at 128 to 767, flush with the right edge
  // of the 768-dot frame; a shift of -32 puts it at 32 to 671.
  int left = borderWidth + c.shift;
  for (int y : {0, 1, 2, 3, 100, 199}) {
    int fy = y + borderHeight;
    for (int x = 0; x < shifted.width; ++x) {
      int from = x - c.shift;
      bool inPicture = x >= left && x < left + pictureWidth;
      if (inPicture && from >= 0 && from < centred.width) {
        ASSERT_EQ(rgbAt(shifted, x, fy), rgbAt(centred, from, fy))
            << x << "," << fy << savedScreen(shifted, "shifted") << savedScreen(centred, "centred");
      } else if (!inPicture && c.mode == CompositeMode::flat) {
        // The NTSC filters spread the picture's edge a few dots into the border.
        ASSERT_EQ(rgbAt(shifted, x, fy), border)
            << x << "," << fy << savedScreen(shifted, "shifted");
      }
    }
  }
}

// A lower sync position moves the picture right, hence the opposite signs. One step is 16 dots on
// the composite and RGB displays, so -4 gives 64, but 8 on the PCjr, so 2 gives -16.
INSTANTIATE_TEST_SUITE_P(
    Steps, Shift,
    ::testing::Values(ShiftCase{DisplayKind::composite, CompositeMode::flat, -4, 64},  // 41
                      ShiftCase{DisplayKind::composite, CompositeMode::flat, 2, -32},  // 47
                      ShiftCase{DisplayKind::composite, CompositeMode::ntsc, -4, 64},
                      ShiftCase{DisplayKind::composite, CompositeMode::ntsc, 1, -16},
                      ShiftCase{DisplayKind::rgb, CompositeMode::flat, -4, 64},
                      ShiftCase{DisplayKind::rgb, CompositeMode::flat, 2, -32},
                      ShiftCase{DisplayKind::pcjr, CompositeMode::flat, -1, 8},
                      ShiftCase{DisplayKind::pcjr, CompositeMode::flat, 2, -16}));

// Without a border the image is the display area itself: the shift moves it on the tube, not
// within the image, so no dot of it is ever lost and none of the border comes in.
TEST(Shift, WithoutTheBorderTheImageKeepsTheWholeDisplayAreaAtEveryShift) {
  struct Case {
    DisplayKind kind;
    CompositeMode mode;
  };
  for (Case c : {Case{DisplayKind::composite, CompositeMode::ntsc},
                 Case{DisplayKind::composite, CompositeMode::flat},
                 Case{DisplayKind::rgb, CompositeMode::flat},
                 Case{DisplayKind::pcjr, CompositeMode::flat}}) {
    ScreenSetup setup(c.kind);
    pattern(setup);
    ScreenOptions options = ScreenSetup::rawOptions();
    options.border = false;
    options.composite = c.mode;
    Image centred = setup.render(options);
    int centre = setup.machine.video.crtc(pc::crtc::horizontalSyncPosition);
    // Each step counts from the centre read before the loop, so the shifts do not add up.
    for (int step : {-4, -1, 1, 2}) {
      setup.setHorizontalSync(static_cast<uint8_t>(centre + step));
      // Without this, a register write that had no effect would make the comparison below pass for
      // nothing.
      ASSERT_NE(horizontalShift(setup.machine.video), 0);
      const Image& shifted = setup.render(options);
      ASSERT_EQ(shifted.width, pictureWidth);
      ASSERT_TRUE(shifted.rgb == centred.rgb)
          << static_cast<int>(c.kind) << " step " << step << savedScreen(shifted, "shifted")
          << savedScreen(centred, "centred");
    }
  }
}

// Counts brown dots along one row. The fill is dot value 3 and the border is the background
// colour, so the count reaches the full picture width only if neither edge is cut off.
TEST(Shift, TheBorderHoldsTheWholePictureAtBothLimits) {
  ScreenSetup setup(DisplayKind::rgb);
  setup.fill(0xFF);  // brown everywhere, on a blue border
  ScreenOptions options = ScreenSetup::rawOptions();
  options.border = true;
  for (int r2 : {41, 47}) {
    setup.setHorizontalSync(static_cast<uint8_t>(r2));
    const Image& image = setup.render(options);
    int brown = 0;
    for (int x = 0; x < image.width; ++x) brown += rgbAt(image, x, 100) == standardColours[6];
    EXPECT_EQ(brown, pictureWidth) << r2 << savedScreen(image, "limit");
  }
}

}  // namespace
}  // namespace tale::screen
