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
  for (uint16_t y = 0; y < 200; ++y) {
    for (uint16_t x = 0; x < 160; ++x)
      setup.setPixel(x, y, static_cast<uint8_t>((x * 7 + y) * 0x11 + x));
  }
}

struct ShiftCase {
  DisplayKind kind;
  CompositeMode mode;
  bool border;
  int r2;     // relative to the centred value
  int shift;  // grid dots to the right
};

class Shift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(Shift, MovesThePictureByCharacterClocksAndShowsTheBorderWhereItLeft) {
  const ShiftCase& c = GetParam();
  ScreenSetup setup(c.kind);
  pattern(setup);
  ScreenOptions options = ScreenSetup::rawOptions();
  options.border = c.border;
  options.composite = c.mode;
  Image centred = setup.render(options);
  int centre = setup.machine.video.crtc(pc::crtc::horizontalSyncPosition);
  setup.setHorizontalSync(static_cast<uint8_t>(centre + c.r2));
  ASSERT_EQ(horizontalShift(setup.machine.video), c.shift);
  const Image& shifted = setup.render(options);
  ASSERT_EQ(shifted.width, centred.width);
  Rgb border = rgbAt(centred, 0, 0);
  int left = (c.border ? borderWidth : 0) + c.shift;
  for (int y : {0, 1, 2, 3, 100, 199}) {
    int fy = y + (c.border ? borderHeight : 0);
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

INSTANTIATE_TEST_SUITE_P(
    Steps, Shift,
    ::testing::Values(ShiftCase{DisplayKind::composite, CompositeMode::flat, false, -1, 16},
                      ShiftCase{DisplayKind::composite, CompositeMode::flat, false, 1, -16},
                      ShiftCase{DisplayKind::composite, CompositeMode::ntsc, false, -1, 16},
                      ShiftCase{DisplayKind::composite, CompositeMode::ntsc, false, 1, -16},
                      ShiftCase{DisplayKind::composite, CompositeMode::flat, true, -4, 64},  // 41
                      ShiftCase{DisplayKind::composite, CompositeMode::flat, true, 2, -32},  // 47
                      ShiftCase{DisplayKind::composite, CompositeMode::ntsc, true, -4, 64},
                      ShiftCase{DisplayKind::rgb, CompositeMode::flat, false, -1, 16},
                      ShiftCase{DisplayKind::rgb, CompositeMode::flat, false, 1, -16},
                      ShiftCase{DisplayKind::rgb, CompositeMode::flat, true, -4, 64},
                      ShiftCase{DisplayKind::rgb, CompositeMode::flat, true, 2, -32},
                      ShiftCase{DisplayKind::pcjr, CompositeMode::flat, false, -1, 8},
                      ShiftCase{DisplayKind::pcjr, CompositeMode::flat, true, 2, -16}));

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
