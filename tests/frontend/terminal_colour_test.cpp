/*
 * Checks how the terminal's colours are chosen and sent: the COLORTERM text picks a mode, a colour
 * maps to its nearest 256-palette index, and the mode decides which escape sequence is appended.
 */
#include "frontend/terminal/terminal_colour.h"

#include <gtest/gtest.h>

namespace tale::frontend::terminal {
namespace {

TEST(TerminalColour, ModeFromColorterm) {
  EXPECT_EQ(colourModeFor("truecolor"), ColourMode::trueColour);
  EXPECT_EQ(colourModeFor("24bit"), ColourMode::trueColour);
  EXPECT_EQ(colourModeFor(nullptr), ColourMode::palette256);
  EXPECT_EQ(colourModeFor(""), ColourMode::palette256);
  EXPECT_EQ(colourModeFor("yes"), ColourMode::palette256);
}

TEST(TerminalColour, NearestPaletteColour) {
  struct Case {
    Rgb colour;
    int expected;
  };
  // Cube colours are 16 + 36r + 6g + b over the levels 0, 95, 135, 175, 215, 255: AA5500 is
  // nearest to 175, 95, 0, so 16 + 108 + 6 = 130. Greys 232 to 255 run 8, 18 ... 238; 4,4,4 lies
  // midway between 0 and 8 and goes to the cube.
  const Case cases[] = {
      {{0, 0, 0}, 16},           {{255, 255, 255}, 231},    {{0xAA, 0x00, 0x00}, 124},
      {{0x00, 0x00, 0xAA}, 19},  {{0xFF, 0x55, 0xFF}, 207}, {{0xAA, 0x55, 0x00}, 130},
      {{0x55, 0x55, 0x55}, 240},  // the grey ramp is nearer than the cube's 95
      {{128, 128, 128}, 244},    {{0x70, 0x70, 0x70}, 242}, {{95, 135, 175}, 67},
      {{250, 250, 250}, 231},    {{4, 4, 4}, 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearestPaletteColour(c.colour), c.expected)
        << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
  }
}

TEST(TerminalColour, SgrSequences) {
  std::string out;
  appendForeground(out, ColourMode::trueColour, {1, 22, 255});
  appendBackground(out, ColourMode::palette256, {0xAA, 0x00, 0x00});
  EXPECT_EQ(out, "\x1b[38;2;1;22;255m\x1b[48;5;124m");
}

}  // namespace
}  // namespace tale::frontend::terminal
