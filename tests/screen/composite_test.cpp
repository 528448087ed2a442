/*
 * Renders video memory as a composite display would show it and compares single dots with expected
 * colours. Tests fill the memory through the fixture, choose board and mode in the options,
 * render, and read the image back with rgbAt. Uniform areas are checked against two colour tables,
 * then the transitions between areas, a glyph and the picture without colour burst. The last test
 * recomputes the colours of random frames dot by dot with a decoder of its own, so the renderer's
 * row decoding is held against the plain definition.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "screen/frame_geometry.h"
#include "screen/screen_fixture.h"
#include "support/screen_snapshot.h"

namespace tale::screen {
namespace {

using display::DisplayKind;
using testing::hex;
using testing::near;
using testing::rgbAt;
using testing::savedScreen;
using testing::ScreenSetup;

// Steady areas of each nibble, the leftmost dot in bit 3: the old board, and the later board
// with its own contrast, brightness and saturation.
constexpr std::array<uint32_t, 16> oldSolid = {
    0x000000, 0x006319, 0x2728BC, 0x1199DE, 0x810D56, 0x707070, 0xB038FF, 0x9BA8FF,
    0x4A4900, 0x3FB800, 0x717171, 0x62ED85, 0xDE5712, 0xD4C61D, 0xFF82EA, 0xFFFFFF};
// Entries 5 and A, the dot patterns 0101 and 1010, are greys one step apart in both tables, so
// mistaking one for the other shows.
constexpr std::array<uint32_t, 16> lateSolid = {
    0x000000, 0x008D13, 0x2309FF, 0x00AFFF, 0xD30058, 0x808080, 0xFF00FF, 0xB6A3FF,
    0x496300, 0x00FF00, 0x818181, 0x2CFFA4, 0xFF5600, 0xE6FB00, 0xFF74FA, 0xFFFFFF};

// Both modes of a board point to the same table: in a steady area the filtered and the flat
// picture must agree, and they differ only where the pattern changes.
struct EraCase {
  CgaEra era;
  CompositeMode mode;
  const std::array<uint32_t, 16>* colours;
};

class SolidColours : public ::testing::TestWithParam<EraCase> {};

TEST_P(SolidColours, EveryNibbleShowsItsArtifactColourAcrossTheArea) {
  ScreenSetup setup(DisplayKind::composite);
  ScreenOptions options = ScreenSetup::rawOptions();
  options.era = GetParam().era;
  options.composite = GetParam().mode;
  for (unsigned nibble = 0; nibble < 16; ++nibble) {
    // Times 0x11 puts the nibble in both halves of the byte: 0xC becomes 0xCC, and the four-dot
    // pattern runs on without a break.
    setup.fill(static_cast<uint8_t>(nibble * 0x11));
    const Image& image = setup.render(options);
    Rgb expected = hex((*GetParam().colours)[nibble]);
    // Away from the picture's edges, where the filters reach into the black border.
    for (int y : {0, 99, 199}) {
      for (int x = 8; x < 632; ++x) {
        ASSERT_EQ(rgbAt(image, x, y), expected)
            << "nibble " << nibble << " at " << x << "," << y << savedScreen(image, "solid");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, SolidColours,
                         ::testing::Values(EraCase{CgaEra::old, CompositeMode::ntsc, &oldSolid},
                                           EraCase{CgaEra::old, CompositeMode::flat, &oldSolid},
                                           EraCase{CgaEra::late, CompositeMode::ntsc, &lateSolid},
                                           EraCase{CgaEra::late, CompositeMode::flat, &lateSolid}));

// Two areas side by side: blue (nibble 2) left of orange (nibble C), meeting at dot 320.
void twoAreas(ScreenSetup& setup) {
  for (uint16_t y = 0; y < 200; ++y) {
    // A pixel here is four dots wide, so the change at pixel 80 falls on dot 320.
    for (uint16_t x = 0; x < 160; ++x) setup.setPixel(x, y, x < 80 ? 0x22 : 0xCC);
  }
}

TEST(CompositeFringes, AppearOnlyWhereThePatternChanges) {
  ScreenSetup setup(DisplayKind::composite);
  twoAreas(setup);
  const Image& image = setup.render();
  Rgb blue = hex(oldSolid[2]);
  Rgb orange = hex(oldSolid[0xC]);
  // Counts the dots from 314 to 325 that have neither area's colour. They are the only ones
  // allowed to differ, and at least four must, or the mode would not be filtering across the edge.
  int fringed = 0;
  for (int x = 8; x < 632; ++x) {
    Rgb c = rgbAt(image, x, 50);
    if (x < 320 - 6) {
      EXPECT_EQ(c, blue) << x << savedScreen(image, "fringes");
    } else if (x >= 320 + 6) {
      EXPECT_EQ(c, orange) << x << savedScreen(image, "fringes");
    } else if (c != blue && c != orange) {
      ++fringed;
    }
  }
  EXPECT_GE(fringed, 4) << savedScreen(image, "fringes");

  ScreenOptions flat = ScreenSetup::rawOptions();
  flat.composite = CompositeMode::flat;
  const Image& flatImage = setup.render(flat);
  // Flat mode has no transition at all: dot 319 is still blue and dot 320 already orange, and the
  // outermost dots are held to it as well.
  for (int x = 0; x < 640; ++x) {
    EXPECT_EQ(rgbAt(flatImage, x, 50), x < 320 ? blue : orange)
        << x << savedScreen(flatImage, "flat");
  }
}

TEST(CompositeGlyphs, ColourOneDotsDecodeAsPairsOfDots) {
  // A mode-4 dot of value 1 is the dot pair 0 1 on the 640-dot display: a row of them is
  // nibble 5, the grey of alternating dots.
  ScreenSetup setup(DisplayKind::composite);
  setup.fill(0x55);
  const Image& image = setup.render();
  EXPECT_TRUE(near(rgbAt(image, 320, 100), hex(0x707070), 1)) << savedScreen(image, "grey");

  setup.fill(0x00);
  setup.machine.text.setCursorPosition(0, 0);
  setup.machine.text.writeCharacter('A', 13, 1);
  const Image& glyph = setup.render();
  int lit = 0;
  // The character cell is 16 dots wide and 8 rows high on the 640-dot display.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) lit += rgbAt(glyph, x, y) != Rgb{};
  }
  EXPECT_GT(lit, 10) << savedScreen(glyph, "glyph");
  // Starts eight dots beyond the cell, which leaves room for the fringe of the glyph's right edge.
  for (int x = 24; x < 640; ++x)
    ASSERT_EQ(rgbAt(glyph, x, 3), Rgb{}) << x << savedScreen(glyph, "glyph");
}

TEST(CompositeBurst, OffGivesGreyLevelsOnly) {
  ScreenSetup setup(DisplayKind::composite);
  for (uint16_t y = 0; y < 200; ++y) {
    // Sixteen stripes of ten pixels, one for each nibble from 0 to F.
    for (uint16_t x = 0; x < 160; ++x) setup.setPixel(x, y, static_cast<uint8_t>((x / 10) * 0x11));
  }
  setup.machine.video.out(pc::port::modeControl,
                          setup.machine.video.modeControl() | pc::modebit::burstOff);
  for (CompositeMode mode : {CompositeMode::ntsc, CompositeMode::flat}) {
    for (CgaEra era : {CgaEra::old, CgaEra::late}) {
      ScreenOptions options = ScreenSetup::rawOptions();
      options.composite = mode;
      options.era = era;
      const Image& image = setup.render(options);
      // Counts changes along the row, not distinct greys; the start value 1, 1, 1 makes a black
      // first dot count too.
      int levels = 0;
      Rgb previous{1, 1, 1};
      for (int x = 0; x < 640; ++x) {
        Rgb c = rgbAt(image, x, 7);
        ASSERT_TRUE(c.r == c.g && c.g == c.b) << x << ": " << c << savedScreen(image, "grey");
        levels += c != previous;
        previous = c;
      }
      EXPECT_GT(levels, 8) << savedScreen(image, "grey");
    }
  }
}

// Every dot of random frames, shifted and bordered on either board, is the colour that its own
// window of dots gives at its phase: the row decoder's word-wide steps lose no dot, take no
// neighbour's and read nothing past either edge of the picture.
TEST(CompositeDecode, EveryDotIsItsWindowsColour) {
  // The fixed seed gives the same frame on every run, so a failure can be repeated.
  std::mt19937 random(15);
  ScreenSetup setup(DisplayKind::composite);
  for (uint8_t& byte : setup.machine.video.memory()) byte = static_cast<uint8_t>(random());
  const pc::VideoAdapter& video = setup.machine.video;
  struct Case {
    uint8_t horizontalSync;
    bool border;
    CgaEra era;
  };
  for (const Case& c :
       {Case{45, false, CgaEra::old}, Case{41, true, CgaEra::old}, Case{47, true, CgaEra::late},
        Case{44, false, CgaEra::late}, Case{0, true, CgaEra::old}, Case{255, true, CgaEra::old}}) {
    setup.setHorizontalSync(c.horizontalSync);
    ScreenOptions options = ScreenSetup::rawOptions();
    options.border = c.border;
    options.era = c.era;
    const Image& image = setup.render(options);
    CompositeDecoder decoder;
    decoder.configure(c.era, true);
    // Frame column of the picture's dot 0. The shift moves the picture only when the border is
    // shown; without it the picture starts at column 0 whatever the register says.
    const int left = c.border ? borderWidth + horizontalShift(video) : 0;
    const int top = c.border ? borderHeight : 0;
    auto dotAt = [&](int y, int x) -> unsigned {
      // Dots outside the picture count as unlit, so windows at the edges are filled up with zeros.
      if (x < 0 || x >= pictureWidth) return 0;
      const uint8_t* row =
          video.memory().data() + video.layout().rowOffset(static_cast<unsigned>(y));
      // Bit 7 is the leftmost dot: x = 10 is in byte 1, shifted down by 5.
      return (row[x / 8] >> (7 - x % 8)) & 1u;
    };
    // An odd step visits even and odd rows in turn, and so both banks of the video memory.
    for (int y = 0; y < pictureHeight; y += 7) {
      for (int fx = 0; fx < image.width; ++fx) {
        unsigned window = 0;
        // The earliest dot ends up in the highest bit, and the dot itself at bit
        // compositeDotsAfter.
        for (int k = -compositeDotsBefore; k <= compositeDotsAfter; ++k)
          window = (window << 1) | dotAt(y, fx - left + k);
        // The phase repeats every four dots and counts from the picture's edge, not the frame's.
        // The cast keeps it right in the left border: -1 gives 3.
        const Rgb want = decoder.dot(static_cast<unsigned>(fx - left) & 3u, window);
        ASSERT_EQ(rgbAt(image, fx, y + top), want)
            << "register 2 = " << int{c.horizontalSync} << ", dot " << fx << ", row " << y;
      }
    }
  }
}

}  // namespace
}  // namespace tale::screen
