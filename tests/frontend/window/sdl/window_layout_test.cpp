#include "frontend/window/sdl/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tale::frontend {
namespace {

// Image sizes at scale 1: 640 x 200 without aspect correction, 640 x 480 with it, and
// 768 x 576 with the border too.
constexpr PixelSize plain{640, 200};
constexpr PixelSize aspect{640, 480};
constexpr PixelSize bordered{768, 576};

struct FitCase {
  PixelSize image;
  PixelSize output;
  int scale;        // wholeScaleToFit
  PixelRect place;  // letterbox of the image rendered at renderScale
};

TEST(WindowLayout, ScalesByWholeNumbersAndCentres) {
  const FitCase cases[] = {
      // Exact fits.
      {aspect, {1280, 960}, 2, {0, 0, 1280, 960}},
      {plain, {1280, 400}, 2, {0, 0, 1280, 400}},
      // Wider than the image: bars left and right; taller: bars above and below.
      {aspect, {1920, 1080}, 2, {320, 60, 1280, 960}},
      {plain, {1920, 1080}, 3, {0, 240, 1920, 600}},
      {aspect, {800, 1000}, 1, {80, 260, 640, 480}},
      // A high-DPI window of 960 x 720 points has twice the pixels: twice the scale.
      {aspect, {1920, 1440}, 3, {0, 0, 1920, 1440}},
      {bordered, {2880, 1800}, 3, {288, 36, 2304, 1728}},
      // Odd leftovers: the extra pixel goes right and below.
      {aspect, {1281, 963}, 2, {0, 1, 1280, 960}},
      // An 8K full screen stops at the largest scale the renderer offers.
      {aspect, {7680, 4320}, 8, {1280, 240, 5120, 3840}},
      // Smaller than the image: shrunk, keeping its proportions.
      {aspect, {320, 480}, 0, {0, 120, 320, 240}},
      {aspect, {640, 200}, 0, {187, 0, 266, 200}},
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

TEST(WindowLayout, FitFillsTheLargestSizeThatKeepsTheAspectRenderedAtAWholeScale) {
  struct Case {
    PixelSize image;
    PixelSize output;
    ScaleMode mode;
    Placement placement;
  };
  const Case cases[] = {
      // Full screen on 1920 x 1080: 1440 x 1080, not the whole scale's 768 x 576.
      {bordered, {1920, 1080}, ScaleMode::fit, {1, {240, 0, 1440, 1080}, true}},
      {bordered, {1920, 1080}, ScaleMode::integer, {1, {576, 252, 768, 576}, false}},
      {aspect, {1920, 1080}, ScaleMode::fit, {2, {240, 0, 1440, 1080}, true}},
      // The line-doubled image without the aspect correction: 640 x 400.
      {{640, 400}, {1920, 1080}, ScaleMode::fit, {2, {96, 0, 1728, 1080}, true}},
      // A whole scale that fits exactly is sharp in both modes.
      {aspect, {1280, 960}, ScaleMode::fit, {2, {0, 0, 1280, 960}, false}},
      {aspect, {1280, 960}, ScaleMode::integer, {2, {0, 0, 1280, 960}, false}},
      // A window resized taller than wide.
      {aspect, {1000, 2000}, ScaleMode::fit, {1, {0, 625, 1000, 750}, true}},
      // Smaller than the image: shrunk smoothly in the fit mode.
      {aspect, {320, 480}, ScaleMode::fit, {1, {0, 120, 320, 240}, true}},
      // Past the largest whole scale the rest is smooth.
      {aspect, {7680, 4320}, ScaleMode::fit, {8, {960, 0, 5760, 4320}, true}},
      // Nothing to draw into.
      {aspect, {0, 0}, ScaleMode::fit, {1, {}, false}},
  };
  for (const Case& c : cases) {
    Placement p = placeImage(c.image, c.output, c.mode);
    EXPECT_EQ(p, c.placement) << c.image.width << "x" << c.image.height << " in " << c.output.width
                              << "x" << c.output.height << ": scale " << p.scale << " at "
                              << p.place.x << "," << p.place.y << " " << p.place.width << "x"
                              << p.place.height << (p.smooth ? " smooth" : " sharp");
  }
}

}  // namespace
}  // namespace tale::frontend
