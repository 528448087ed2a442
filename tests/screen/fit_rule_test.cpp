#include "screen/fit_rule.h"

#include <gtest/gtest.h>

namespace tale::screen {
namespace {

// Image sizes at scale 1: 640 x 200 without aspect correction, 640 x 480 with it, 768 x 576
// with the border too, and the line-doubled image without the correction.
constexpr PixelSize plain{640, 200};
constexpr PixelSize aspect{640, 480};
constexpr PixelSize bordered{768, 576};
constexpr PixelSize doubled{640, 400};
constexpr ScaleMode fit = ScaleMode::fit;
constexpr ScaleMode integer = ScaleMode::integer;

struct PlaceCase {
  PixelSize image;
  PixelSize area;
  ScaleMode mode;
  Placement placement;
};

TEST(FitRule, PlacesTheImageAsLargeAsFitsRenderedAtAWholeScale) {
  const PlaceCase cases[] = {
      // A 1920 x 1080 full screen: 1440 x 1080, not the whole scale's 768 x 576.
      {bordered, {1920, 1080}, fit, {1, {240, 0, 1440, 1080}, true}},
      {bordered, {1920, 1080}, integer, {1, {576, 252, 768, 576}, false}},
      {aspect, {1920, 1080}, fit, {2, {240, 0, 1440, 1080}, true}},
      {aspect, {1920, 1080}, integer, {2, {320, 60, 1280, 960}, false}},
      {plain, {1920, 1080}, integer, {3, {0, 240, 1920, 600}, false}},
      {doubled, {1920, 1080}, fit, {2, {96, 0, 1728, 1080}, true}},
      // A web page's stage below its toolbar on a 1920 x 1080 window.
      {bordered, {1920, 998}, fit, {1, {295, 0, 1330, 998}, true}},
      {aspect, {1920, 998}, fit, {2, {295, 0, 1330, 998}, true}},
      // A whole scale that fits exactly is sharp in both modes.
      {aspect, {1280, 960}, fit, {2, {0, 0, 1280, 960}, false}},
      {aspect, {1280, 960}, integer, {2, {0, 0, 1280, 960}, false}},
      {plain, {1280, 400}, integer, {2, {0, 0, 1280, 400}, false}},
      // A high-DPI window of 960 x 720 points has twice the pixels: twice the scale.
      {aspect, {1920, 1440}, fit, {3, {0, 0, 1920, 1440}, false}},
      {bordered, {2880, 1800}, integer, {3, {288, 36, 2304, 1728}, false}},
      // Odd leftovers: the extra pixel goes right and below.
      {aspect, {1281, 963}, integer, {2, {0, 1, 1280, 960}, false}},
      {aspect, {1281, 963}, fit, {2, {0, 1, 1281, 960}, true}},
      // Taller than wide.
      {aspect, {1000, 2000}, fit, {1, {0, 625, 1000, 750}, true}},
      {aspect, {800, 1000}, integer, {1, {80, 260, 640, 480}, false}},
      // A phone, 390 x 844 points at three pixels each: the width, at scale 1.
      {bordered, {1170, 2532}, fit, {1, {0, 827, 1170, 877}, true}},
      // Past the largest whole scale the rest is smooth; integer stops there.
      {aspect, {7680, 4320}, fit, {8, {960, 0, 5760, 4320}, true}},
      {aspect, {7680, 4320}, integer, {8, {1280, 240, 5120, 3840}, false}},
      // Smaller than the image: shrunk, keeping its proportions, smoothly only in fit.
      {aspect, {320, 480}, fit, {1, {0, 120, 320, 240}, true}},
      {aspect, {320, 480}, integer, {1, {0, 120, 320, 240}, false}},
      {aspect, {640, 200}, integer, {1, {187, 0, 266, 200}, false}},
      {plain, {1, 1}, integer, {1, {0, 0, 1, 1}, false}},
      // A minimised window or a hidden stage has nothing to draw into.
      {aspect, {0, 0}, fit, {1, {}, false}},
      {aspect, {640, 0}, integer, {1, {}, false}},
      {{0, 0}, {640, 480}, fit, {1, {}, false}},
  };
  for (const PlaceCase& c : cases) {
    const Placement p = placeImage(c.image, c.area, c.mode);
    EXPECT_EQ(p, c.placement) << c.image.width << "x" << c.image.height << " in " << c.area.width
                              << "x" << c.area.height << (c.mode == fit ? " (fit)" : " (integer)")
                              << ": scale " << p.scale << " at " << p.place.x << "," << p.place.y
                              << " " << p.place.width << "x" << p.place.height
                              << (p.smooth ? " smooth" : " sharp");
  }
}

TEST(FitRule, WholeScaleIsZeroWhenEvenOneDoesNotFitAndStopsAtEight) {
  EXPECT_EQ(wholeScaleToFit(aspect, {639, 1000}), 0);
  EXPECT_EQ(wholeScaleToFit(aspect, {640, 480}), 1);
  EXPECT_EQ(wholeScaleToFit(plain, {1920, 1080}), 3);
  EXPECT_EQ(wholeScaleToFit(aspect, {100000, 100000}), 8);
  EXPECT_EQ(wholeScaleToFit(aspect, {0, 0}), 0);
}

TEST(FitRule, LargestWithinKeepsTheShapeInAnyArea) {
  // Products of the sides beyond 32 bits too.
  for (PixelSize shape : {aspect, bordered, PixelSize{800, 408}, PixelSize{40000, 30000}}) {
    for (PixelSize area : {PixelSize{1, 1}, PixelSize{80, 34}, PixelSize{16384, 3},
                           PixelSize{60000, 70000}, PixelSize{997, 1013}}) {
      const PixelSize s = largestWithin(shape, area);
      SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height << " in " << area.width
                                      << "x" << area.height);
      EXPECT_TRUE(s.width == area.width || s.height == area.height);
      EXPECT_LE(s.width, area.width);
      EXPECT_LE(s.height, area.height);
      EXPECT_GE(s.width, 1);
      EXPECT_GE(s.height, 1);
      // Rounded down on the other side: one more would be too wide or too high for the shape.
      EXPECT_LE(int64_t{s.width} * shape.height, int64_t{s.height + 1} * shape.width);
      EXPECT_LE(int64_t{s.height} * shape.width, int64_t{s.width + 1} * shape.height);
    }
  }
  // A side that would round down to nothing is one pixel.
  EXPECT_EQ(largestWithin({1, 16384}, {16384, 3}), (PixelSize{1, 3}));
}

}  // namespace
}  // namespace tale::screen
