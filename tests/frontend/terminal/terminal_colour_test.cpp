/*
 * Checks the choice of a terminal's colour mode and the way colours are brought down to it. The
 * mode comes from the person's choice or, failing that, from COLORTERM and TERM; it then decides
 * whether a colour is written as RGB, as one of 256 or as one of 16. Tables cover the choice and
 * the two nearest-colour searches, and the last test covers the escape sequences built on them.
 */
#include "frontend/terminal/terminal_colour.h"

#include <gtest/gtest.h>

namespace tale::frontend::terminal {
namespace {

TEST(TerminalColour, ModeFromColortermAndTerm) {
  struct Case {
    const char* colorterm;
    const char* term;
    ColourMode expected;
  };
  // A COLORTERM such as "yes", or an empty one, says nothing of true colour and leaves the
  // decision to TERM.
  const Case cases[] = {
      {"truecolor", "xterm", ColourMode::trueColour},
      {"24bit", nullptr, ColourMode::trueColour},
      {nullptr, "xterm-256color", ColourMode::palette256},
      {"yes", "tmux-256color", ColourMode::palette256},
      {nullptr, "linux", ColourMode::palette16},
      {nullptr, "xterm", ColourMode::palette16},
      {"", "vt220", ColourMode::palette16},
      {nullptr, "xterm-16color", ColourMode::palette16},
      // Unknown terminals and multiplexers pass the palette on.
      {nullptr, "screen", ColourMode::palette256},
      {nullptr, nullptr, ColourMode::palette256},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colourModeFor(c.colorterm, c.term), c.expected)
        << (c.colorterm ? c.colorterm : "(unset)") << " " << (c.term ? c.term : "(unset)");
  }
}

TEST(TerminalColour, TheUsersChoiceOverridesTheEnvironment) {
  EXPECT_EQ(colourModeFor(ColourChoice::palette16, "truecolor", nullptr), ColourMode::palette16);
  EXPECT_EQ(colourModeFor(ColourChoice::trueColour, nullptr, "linux"), ColourMode::trueColour);
  EXPECT_EQ(colourModeFor(ColourChoice::palette256, "truecolor", nullptr), ColourMode::palette256);
  // With the automatic choice the two variables decide, as in the table above.
  EXPECT_EQ(colourModeFor(ColourChoice::automatic, nullptr, "linux"), ColourMode::palette16);
}

TEST(TerminalColour, NearestBasicColourKeepsThePcsSixteen) {
  struct Case {
    Rgb colour;
    int expected;
  };
  // The numbers follow the terminal's order, where red is 1 and blue is 4, the reverse of the
  // PC's: the PC's blue, 0x0000AA, is 4 here.
  const Case cases[] = {
      {{0x00, 0x00, 0x00}, 0},
      {{0x00, 0x00, 0xAA}, 4},
      {{0x00, 0xAA, 0x00}, 2},
      {{0x00, 0xAA, 0xAA}, 6},
      {{0xAA, 0x00, 0x00}, 1},
      {{0xAA, 0x00, 0xAA}, 5},
      {{0xAA, 0x55, 0x00}, 3},
      {{0xAA, 0xAA, 0xAA}, 7},
      {{0x55, 0x55, 0x55}, 8},
      {{0x55, 0x55, 0xFF}, 12},
      {{0x55, 0xFF, 0x55}, 10},
      {{0x55, 0xFF, 0xFF}, 14},
      {{0xFF, 0x55, 0x55}, 9},
      {{0xFF, 0x55, 0xFF}, 13},
      {{0xFF, 0xFF, 0x55}, 11},
      {{0xFF, 0xFF, 0xFF}, 15},
      // The composite monitor's colours keep their hue: the mushroom's dark magenta (not
      // grey), the meadow's dark green, the moon's yellow.
      {{127, 12, 84}, 5},
      {{0, 97, 23}, 2},
      {{212, 197, 28}, 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearestBasicColour(c.colour), c.expected)
        << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
  }
}

TEST(TerminalColour, NearestPaletteColour) {
  struct Case {
    Rgb colour;
    int expected;
  };
  // The colour cube has the levels 0, 95, 135, 175, 215 and 255 and starts at 16: 0xAA is nearest
  // to 175, level 3, so dark red is 16 + 36 * 3 = 124. The greys start at 232 with 8 and go up by
  // 10: 128 is 232 + 12 = 244. {4, 4, 4} lies as near to the cube's 0 as to the grey 8, and the
  // cube wins.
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
  appendForeground(out, ColourMode::palette16, {0xAA, 0x55, 0x00});
  appendBackground(out, ColourMode::palette16, {0x55, 0xFF, 0xFF});
  // In the 16 colours, dark ones count from 30 for the foreground, so brown, 3, is 33; bright ones
  // count from 100 for the background, so 14 is 100 + 6 = 106.
  EXPECT_EQ(out, "\x1b[38;2;1;22;255m\x1b[48;5;124m\x1b[33m\x1b[106m");
}

}  // namespace
}  // namespace tale::frontend::terminal
