/*
 * Writes known dot values into video memory, renders them and compares single grid dots with the
 * expected colours, for the RGB monitor and the PCjr. A logical pixel covers four grid dots, two
 * for each of its two colour dots. The tests put different values in the two halves, or change the
 * colour registers between renders, so swapped dots or a wrong palette show up.
 */
#include <gtest/gtest.h>

#include <array>

#include "screen/screen_fixture.h"
#include "support/screen_snapshot.h"

namespace tale::screen {
namespace {

using display::DisplayKind;
using testing::hex;
using testing::rgbAt;
using testing::savedScreen;
using testing::ScreenSetup;

// Logical pixels across the raster, on even and odd rows and in every bank.
constexpr std::array<std::array<uint16_t, 2>, 6> places = {
    {{0, 0}, {1, 1}, {2, 2}, {77, 3}, {100, 150}, {159, 199}}};

TEST(RgbScreen, ReaderPaletteShowsBlueGreenRedBrownAtTheRasterAddresses) {
  ScreenSetup setup(DisplayKind::rgb);
  // The low four bits give background 1, blue, and the clear palette and intensity bits give dark
  // green, red and brown for values 1 to 3.
  ASSERT_EQ(setup.machine.video.colourSelect(), 0x01);
  constexpr std::array<uint32_t, 4> colours = {0x0000AA, 0x00AA00, 0xAA0000, 0xAA5500};
  // A logical pixel is two 320-mode dots: dot value v left, 3 - v right.
  for (unsigned v = 0; v < 4; ++v) {
    // The four bits stand in both halves of the byte, so setPixel's mask picks the same pair at
    // even and odd x. For v = 1 they are 0110, the byte is 0x66, and the dots are 1 then 2.
    uint8_t pattern = static_cast<uint8_t>(((v << 2) | (3 - v)) * 0x11);
    for (auto [x, y] : places) setup.setPixel(x, y, pattern);
    const Image& image = setup.render();
    for (auto [x, y] : places) {
      for (int k = 0; k < 4; ++k) {
        Rgb expected = hex(colours[k < 2 ? v : 3 - v]);
        EXPECT_EQ(rgbAt(image, 4 * x + k, y), expected)
            << "value " << v << " at " << x << "," << y << savedScreen(image, "rgb");
      }
    }
  }
}

TEST(RgbScreen, ColoursFollowTheColourSelectRegister) {
  struct Case {
    uint8_t modeControl;
    uint8_t colourSelect;
    std::array<uint32_t, 4> colours;
  };
  const Case cases[] = {
      {0x2A, 0x30, {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},  // as the mode set leaves it
      {0x2A, 0x21, {0x0000AA, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},  // palette 1
      {0x2A, 0x14, {0xAA0000, 0x55FF55, 0xFF5555, 0xFFFF55}},  // intensity, red background
      {0x2E, 0x0E, {0xFFFF55, 0x00AAAA, 0xAA0000, 0xAAAAAA}},  // burst bit: the third palette
  };
  ScreenSetup setup(DisplayKind::rgb);
  // Multiplying by 0x55 repeats a two-bit value through the byte: pixel 2 gets 0xAA, so both its
  // dots have value 2.
  for (uint16_t x = 0; x < 4; ++x) setup.setPixel(x, 0, static_cast<uint8_t>(x * 0x55));
  for (const Case& c : cases) {
    setup.machine.video.out(pc::port::modeControl, c.modeControl);
    setup.machine.video.out(pc::port::colourSelect, c.colourSelect);
    ScreenOptions options = ScreenSetup::rawOptions();
    options.border = true;
    const Image& image = setup.render(options);
    for (unsigned v = 0; v < 4; ++v) {
      // The picture starts 64 dots in and 20 rows down inside the border, so value 2 is read at x
      // = 72.
      EXPECT_EQ(rgbAt(image, 64 + 4 * static_cast<int>(v), 20), hex(c.colours[v]))
          << "select " << int(c.colourSelect) << " value " << v << savedScreen(image, "select");
    }
    EXPECT_EQ(rgbAt(image, 0, 0), hex(c.colours[0])) << "border" << savedScreen(image, "select");
  }
}

TEST(PcjrScreen, SixteenColoursHighNibbleLeftInAllFourBanks) {
  ScreenSetup setup(DisplayKind::pcjr);
  ASSERT_EQ(setup.machine.video.mode(), 9);
  for (unsigned v = 0; v < 16; ++v) {
    // Here a dot takes a whole nibble: v = 3 writes 0x3C, colour 3 on the left and 12 on the
    // right.
    uint8_t pattern = static_cast<uint8_t>((v << 4) | (15 - v));
    for (auto [x, y] : places) setup.setPixel(x, y, pattern);
    const Image& image = setup.render();
    for (auto [x, y] : places) {
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(rgbAt(image, 4 * x + k, y), standardColours[k < 2 ? v : 15 - v])
            << "value " << v << " at " << x << "," << y << savedScreen(image, "pcjr");
      }
    }
  }
  // The loop compares the image with this same table, so a wrong entry would pass there; the
  // literal pins colour 6 to brown.
  EXPECT_EQ(standardColours[6], hex(0xAA5500));
}

}  // namespace
}  // namespace tale::screen
