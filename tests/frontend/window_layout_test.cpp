#include "frontend/window/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tale::frontend {
namespace {

// Image sizes at scale 1: 320 x 200 without aspect correction, 320 x 240 with it, and the same
// with a border around.
constexpr PixelSize plain{320, 200};
constexpr PixelSize aspect{320, 240};
constexpr PixelSize bordered{352, 264};

struct FitCase {
  PixelSize image;
  PixelSize output;
  int scale;        // wholeScaleToFit
  PixelRect place;  // letterbox of the image rendered at renderScale
};

TEST(WindowLayout, ScalesByWholeNumbersAndCentres) {
  const FitCase cases[] = {
      // Exact fits.
      {aspect, {960, 720}, 3, {0, 0, 960, 720}},
      {plain, {640, 400}, 2, {0, 0, 640, 400}},
      // Wider than the image: bars left and right; taller: bars above and below.
      {aspect, {1920, 1080}, 4, {320, 60, 1280, 960}},
      {plain, {1920, 1080}, 5, {160, 40, 1600, 1000}},
      {aspect, {800, 1000}, 2, {80, 260, 640, 480}},
      // A high-DPI window of 960 x 720 points has twice the pixels: twice the scale.
      {aspect, {1920, 1440}, 6, {0, 0, 1920, 1440}},
      {bordered, {2880, 1800}, 6, {384, 108, 2112, 1584}},
      // Odd leftovers: the extra pixel goes right and below.
      {aspect, {961, 723}, 3, {0, 1, 960, 720}},
      // A 4K full screen stops at the largest scale the renderer offers.
      {aspect, {3840, 2160}, 8, {640, 120, 2560, 1920}},
      // Smaller than the image: shrunk, keeping its proportions.
      {aspect, {160, 240}, 0, {0, 60, 160, 120}},
      {aspect, {320, 100}, 0, {93, 0, 133, 100}},
      {plain, {1, 1}, 0, {0, 0, 1, 1}},
      // A minimised window has nothing to draw into.
      {aspect, {0, 0}, 0, {0, 0, 0, 0}},
      {aspect, {640, 0}, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.image.width << "x" << c.image.height << " in "
                                    << c.output.width << "x" << c.output.height);
    EXPECT_EQ(wholeScaleToFit(c.image, c.output), c.scale);
    int render = renderScale(c.image, c.output);
    EXPECT_EQ(render, std::max(c.scale, 1));
    PixelSize rendered{c.image.width * render, c.image.height * render};
    PixelRect place = letterbox(rendered, c.output);
    EXPECT_EQ(place, c.place) << place.x << "," << place.y << " " << place.width << "x"
                              << place.height;
  }
}

struct StartCase {
  PixelSize image;
  PixelSize desktop;
  int scale;
};

TEST(WindowLayout, StartsAtTheLargestScaleInThreeQuartersOfTheDesktop) {
  const StartCase cases[] = {
      {aspect, {1920, 1080}, 3},  // 1440 x 810 usable: 960 x 720
      {plain, {1920, 1080}, 4},   // 1280 x 800
      {aspect, {1280, 960}, 3},   // 960 x 720 usable: exactly 3
      {aspect, {1279, 960}, 2},  {bordered, {3840, 2160}, 6},
      {aspect, {7680, 4320}, 8},  // no more than the renderer offers
      {aspect, {400, 300}, 1},    // a desktop too small still gets scale 1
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
