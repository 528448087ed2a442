#include "frontend/terminal/terminal_colour.h"

#include <array>
#include <string_view>

namespace tale::frontend::terminal {

namespace {

// The levels of xterm's colour cube.
constexpr std::array<int, 6> cubeLevels = {0, 95, 135, 175, 215, 255};

int cubeIndex(int v) {
  if (v < 48) return 0;
  if (v < 115) return 1;
  return (v - 35) / 40;
}

int distance(Rgb a, int r, int g, int b) {
  int dr = a.r - r;
  int dg = a.g - g;
  int db = a.b - b;
  return dr * dr + dg * dg + db * db;
}

void appendColour(std::string& out, ColourMode mode, Rgb colour, std::string_view which) {
  out += "\x1b[";
  out += which;
  if (mode == ColourMode::trueColour) {
    out += ";2;";
    out += std::to_string(colour.r);
    out += ';';
    out += std::to_string(colour.g);
    out += ';';
    out += std::to_string(colour.b);
  } else {
    out += ";5;";
    out += std::to_string(nearestPaletteColour(colour));
  }
  out += 'm';
}

}  // namespace

ColourMode colourModeFor(const char* colorterm) {
  if (colorterm == nullptr) return ColourMode::palette256;
  std::string_view value(colorterm);
  return value == "truecolor" || value == "24bit" ? ColourMode::trueColour : ColourMode::palette256;
}

uint8_t nearestPaletteColour(Rgb colour) {
  int ri = cubeIndex(colour.r);
  int gi = cubeIndex(colour.g);
  int bi = cubeIndex(colour.b);
  int cubeDistance = distance(colour, cubeLevels[ri], cubeLevels[gi], cubeLevels[bi]);
  // Greys run from 8 to 238 in steps of 10.
  int average = (colour.r + colour.g + colour.b) / 3;
  int grey = average < 8 ? 0 : average > 238 ? 23 : (average - 8 + 5) / 10;
  int level = 8 + 10 * grey;
  int greyDistance = distance(colour, level, level, level);
  if (greyDistance < cubeDistance) return static_cast<uint8_t>(232 + grey);
  return static_cast<uint8_t>(16 + 36 * ri + 6 * gi + bi);
}

void appendForeground(std::string& out, ColourMode mode, Rgb colour) {
  appendColour(out, mode, colour, "38");
}

void appendBackground(std::string& out, ColourMode mode, Rgb colour) {
  appendColour(out, mode, colour, "48");
}

}  // namespace tale::frontend::terminal
