#include "frontend/window/sdl/window_layout.h"

#include <gtest/gtest.h>

namespace tale::frontend {
namespace {

// Image sizes at scale 1: 640 x 200 without aspect correction, 640 x 480 with it, and
// 768 x 576 with the border too. Where the image goes in a window is the fit rule's.
constexpr PixelSize plain{640, 200};
constexpr PixelSize aspect{640, 480};
constexpr PixelSize bordered{768, 576};

struct StartCase {
  PixelSize image;
  PixelSize desktop;
  int scale;
};

TEST(WindowLayout, StartsAtTheLargestScaleInThreeQuartersOfTheDesktop) {
  const StartCase cases[] = {
      {aspect, {1920, 1080}, 1},  // 1440 x 810 usable
      {aspect, {2560, 1440}, 2},  // 1920 x 1080 usable: 1280 x 960
      {plain, {1920, 1080}, 2},   // 1280 x 400
      {aspect, {1707, 1280}, 2},  // 1280 x 960 usable: exactly 2
      {aspect, {1706, 1280}, 1}, {bordered, {3840, 2160}, 2},
      {plain, {7680, 4320}, 8},  // no more than the renderer offers
      {aspect, {800, 600}, 1},   // a desktop too small still gets scale 1
      {aspect, {0, 0}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(startingScale(c.image, c.desktop), c.scale)
        << c.image.width << "x" << c.image.height << " on " << c.desktop.width << "x"
        << c.desktop.height;
  }
}

}  // namespace
}  // namespace tale::frontend
