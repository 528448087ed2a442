// Drawing in proportion to the change: the rows that the video memory says changed, rendered
// into the last frame, give the frame that a whole render gives, on every display, with the
// picture shifted and with the border, at every scale and aspect the front ends use.
#include <gtest/gtest.h>

#include "screen/frame_geometry.h"
#include "screen/screen_fixture.h"
#include "screen/video_changes.h"
#include "support/screen_snapshot.h"

namespace tale::screen {
namespace {

using display::DisplayKind;
using testing::savedScreen;
using testing::ScreenSetup;

void pattern(ScreenSetup& setup) {
  for (uint16_t y = 0; y < 200; ++y) {
    for (uint16_t x = 0; x < 160; ++x)
      setup.setPixel(x, y, static_cast<uint8_t>((x * 5 + y * 3) * 0x11 + x));
  }
}

// A cursor's underline: the bottom dot row of a text cell, four logical pixels wide.
void toggleUnderline(ScreenSetup& setup, uint16_t column, uint16_t row) {
  const auto y = static_cast<uint16_t>(8 * row + 7);
  for (uint16_t x = 4 * column; x < 4 * column + 4; ++x) {
    display::PixelLocation at = setup.raster.rawPixelAddress(x, y);
    uint8_t mask = display::pixelMasks[at.maskIndex];
    setup.raster.writeVideo(at, static_cast<uint8_t>(setup.raster.readVideo(at) ^ mask));
  }
}

struct BandCase {
  DisplayKind kind;
  CompositeMode mode;
  bool border;
  int r2;  // relative to the centred value
  int scale;
  bool aspect;
};

class BandRender : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandRender, TheChangedRowsRenderedIntoTheLastFrameGiveTheWholeFrame) {
  const BandCase& c = GetParam();
  ScreenSetup setup(c.kind);
  pattern(setup);
  setup.setHorizontalSync(
      static_cast<uint8_t>(setup.machine.video.crtc(pc::crtc::horizontalSyncPosition) + c.r2));
  ScreenOptions options;
  options.composite = c.mode;
  options.border = c.border;
  options.scale = c.scale;
  options.aspect = c.aspect;
  VideoChanges changes;
  ASSERT_TRUE(changes.take(setup.machine.video).whole);
  Image shown;
  setup.renderer.render(setup.machine.video, options, shown);
  // The first and last text rows, one in the middle, and a change across two rows at once.
  for (auto [column, row] : {std::pair{0, 0}, {39, 24}, {17, 12}, {3, 12}}) {
    toggleUnderline(setup, static_cast<uint16_t>(column), static_cast<uint16_t>(row));
    if (column == 3) toggleUnderline(setup, 5, 13);
    ScreenChange change = changes.take(setup.machine.video);
    ASSERT_FALSE(change.whole);
    ASSERT_FALSE(change.pictureRows.empty());
    EXPECT_LE(change.pictureRows.end - change.pictureRows.first, column == 3 ? 9 : 1);
    RowBand written =
        setup.renderer.renderRows(setup.machine.video, options, shown, change.frameRows(c.border));
    EXPECT_LT(written.end - written.first, shown.height / 8);
    const Image& whole = setup.render(options);
    ASSERT_EQ(shown.rgb, whole.rgb)
        << column << "," << row << savedScreen(shown, "band") << savedScreen(whole, "whole");
  }
  EXPECT_TRUE(changes.take(setup.machine.video).none());
}

INSTANTIATE_TEST_SUITE_P(
    Displays, BandRender,
    ::testing::Values(BandCase{DisplayKind::composite, CompositeMode::ntsc, true, -4, 1, false},
                      BandCase{DisplayKind::composite, CompositeMode::ntsc, true, 2, 3, true},
                      BandCase{DisplayKind::composite, CompositeMode::ntsc, false, 1, 2, true},
                      BandCase{DisplayKind::composite, CompositeMode::flat, true, 0, 1, true},
                      BandCase{DisplayKind::rgb, CompositeMode::ntsc, true, -4, 2, false},
                      BandCase{DisplayKind::rgb, CompositeMode::ntsc, false, 0, 1, true},
                      BandCase{DisplayKind::pcjr, CompositeMode::ntsc, true, -1, 1, true},
                      BandCase{DisplayKind::pcjr, CompositeMode::ntsc, true, 2, 4, false}));

TEST(VideoChanges, ARegisterOrAModeSetIsAWholeChangeAndAnUntouchedAdapterNone) {
  ScreenSetup setup(DisplayKind::rgb);
  VideoChanges changes;
  changes.take(setup.machine.video);
  EXPECT_TRUE(changes.take(setup.machine.video).none());
  // A byte written as it was changes no row.
  setup.raster.writeVideo(setup.raster.rawPixelAddress(0, 0),
                          setup.raster.readVideo(setup.raster.rawPixelAddress(0, 0)));
  EXPECT_TRUE(changes.take(setup.machine.video).none());
  setup.machine.video.out(pc::port::colourSelect,
                          setup.machine.video.colourSelect() ^ pc::colourbit::palette);
  EXPECT_TRUE(changes.take(setup.machine.video).whole);
  setup.setHorizontalSync(40);
  EXPECT_TRUE(changes.take(setup.machine.video).whole);
  // Rows in the other bank: odd rows lie 8 KB on.
  setup.setPixel(10, 199, 0xFF);
  setup.setPixel(10, 101, 0xFF);
  ScreenChange change = changes.take(setup.machine.video);
  EXPECT_EQ(change.pictureRows, (RowBand{101, 200}));
  EXPECT_EQ(change.frameRows(true), (RowBand{101 + borderHeight, 200 + borderHeight}));
  changes.forget();
  EXPECT_TRUE(changes.take(setup.machine.video).whole);
  // Another adapter that has counted as many writes, with other dots: its rows changed.
  ScreenSetup other(DisplayKind::rgb);
  for (uint8_t value = 0x55; other.machine.video.generation() < setup.machine.video.generation();
       value ^= 0xFF) {
    other.setPixel(20, 50, value);
  }
  ASSERT_EQ(other.machine.video.generation(), setup.machine.video.generation());
  EXPECT_FALSE(changes.take(other.machine.video).none());
}

TEST(OutputRows, CoverEveryOutputRowOfTheFrameRowsAndNoOther) {
  for (bool aspect : {false, true}) {
    for (int scale : {1, 2, 3, 8}) {
      ScreenOptions options;
      options.border = true;
      options.aspect = aspect;
      options.scale = scale;
      const int height = outputSize(options).height;
      const int frameHeight = frameSize(true).height;
      for (RowBand band : {RowBand{0, 1}, RowBand{37, 45}, RowBand{frameHeight - 1, frameHeight},
                           RowBand{0, frameHeight}}) {
        RowBand rows = outputRows(options, band);
        for (int oy = 0; oy < height; ++oy) {
          const int fy = sourceRow(oy, height, frameHeight);
          EXPECT_EQ(oy >= rows.first && oy < rows.end, fy >= band.first && fy < band.end)
              << scale << " " << aspect << " " << oy;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tale::screen
