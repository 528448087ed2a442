/*
 * Checks how the screen options set the size of the rendered image and how output rows map back to
 * picture rows. Sizes are compared with literals, and the row mapping is then walked alone at each
 * scale. The last test renders a real screen and relies on that same mapping to find the source of
 * each enlarged dot.
 */
#include "screen/frame_geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/screen_fixture.h"
#include "support/screen_snapshot.h"

namespace tale::screen {
namespace {

using testing::rgbAt;
using testing::savedScreen;
using testing::ScreenSetup;

TEST(FrameGeometry, OutputSizes) {
  struct Case {
    bool border;
    int scale;
    bool aspect;
    FrameSize size;
  };
  // The border adds 128 dots across and 40 down before scaling, and aspect makes the height 12/5
  // as large, so 240 becomes 576. Scale 0 counts as 1 and 99 as 8 (640 x 8 = 5120).
  const Case cases[] = {
      {false, 1, false, {640, 200}}, {false, 1, true, {640, 480}},
      {false, 2, true, {1280, 960}}, {true, 1, false, {768, 240}},
      {true, 1, true, {768, 576}},   {false, 3, false, {1920, 600}},
      {false, 0, false, {640, 200}}, {false, 99, true, {5120, 3840}},
  };
  for (const Case& c : cases) {
    ScreenOptions options;
    options.border = c.border;
    options.scale = c.scale;
    options.aspect = c.aspect;
    EXPECT_EQ(outputSize(options), c.size) << c.border << " " << c.scale << " " << c.aspect;
  }
}

TEST(FrameGeometry, AspectRowsAreSpreadEvenly) {
  for (int scale = 1; scale <= maxScale; ++scale) {
    for (int frameHeight : {200, 240}) {
      int outHeight = frameHeight * scale * 12 / 5;
      std::vector<int> count(static_cast<size_t>(frameHeight));
      int previous = 0;
      for (int y = 0; y < outHeight; ++y) {
        int row = sourceRow(y, outHeight, frameHeight);
        ASSERT_GE(row, previous);
        ASSERT_LE(row, previous + 1);
        previous = row;
        ++count[static_cast<size_t>(row)];
      }
      // 2.4 rows a source row at scale 1: each gets the floor or the ceiling of 2.4 x scale.
      int low = 12 * scale / 5;
      for (int n : count) {
        ASSERT_TRUE(n == low || n == low + 1) << scale << " " << frameHeight << " " << n;
      }
    }
  }
}

TEST(FrameGeometry, ScaledImageRepeatsColumnsAndRows) {
  ScreenSetup setup(display::DisplayKind::pcjr);
  for (uint16_t y = 0; y < 200; ++y) {
    for (uint16_t x = 0; x < 160; ++x) setup.setPixel(x, y, static_cast<uint8_t>(x + 3 * y));
  }
  // This has to be a copy: render returns a reference to the fixture's one image, which the second
  // render overwrites.
  Image raw = setup.render();
  ScreenOptions options;
  options.scale = 3;
  const Image& big = setup.render(options);
  ASSERT_EQ(big.width, 1920);
  ASSERT_EQ(big.height, 1440);
  // 1440 rows over 200 give each source row 7 or 8, so a step of 7 misses none.
  for (int y = 0; y < big.height; y += 7) {
    for (int x = 0; x < big.width; x += 5) {
      ASSERT_EQ(rgbAt(big, x, y), rgbAt(raw, x / 3, sourceRow(y, big.height, 200)))
          << x << "," << y << savedScreen(big, "scaled");
    }
  }
}

}  // namespace
}  // namespace tale::screen
