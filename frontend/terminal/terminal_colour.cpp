/*
 * Picks how many colours to use from the user's choice or the environment, then turns an RGB
 * colour into the SGR sequence for that mode. Foreground and background share one routine and
 * differ only in the base code. The 256-colour search compares plain RGB distances between one
 * cube colour and one grey, while the 16-colour search goes through the whole table in L*a*b*.
 */
#include "frontend/terminal/terminal_colour.h"

#include <array>
#include <cmath>
#include <string_view>

namespace tale::frontend::terminal {

namespace {

// The levels of xterm's colour cube.
constexpr std::array<int, 6> cubeLevels = {0, 95, 135, 175, 215, 255};

// The 16 colours in the terminal's order, as the PC's display shows them.
constexpr std::array<Rgb, 16> basicColours = {{
    {0x00, 0x00, 0x00},
    {0xAA, 0x00, 0x00},
    {0x00, 0xAA, 0x00},
    {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA},
    {0xAA, 0x00, 0xAA},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0xFF, 0x55, 0x55},
    {0x55, 0xFF, 0x55},
    {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF},
    {0xFF, 0x55, 0xFF},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

// Terminals known to have neither 24-bit nor 256 colours unless TERM says more.
constexpr std::array<std::string_view, 9> sixteenColourTerminals = {
    "linux", "xterm", "xterm-color", "xterm-16color", "vt100", "vt220", "ansi", "rxvt", "cons25"};

// The bounds lie at the midpoints between cube levels. From 115 up the levels are 40 apart, so one
// division does: 154 gives 2 (level 135) and 155 gives 3 (level 175).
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

// CIE L*a*b* of an sRGB colour (D65 white).
struct Lab {
  double l, a, b;
};

// Undoes the sRGB transfer curve, since the matrix in labOf() holds only for linear light.
double linear(uint8_t v) {
  double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A cube root, with a straight line near zero, where the root's slope would grow without bound.
double labCurve(double t) {
  constexpr double delta = 6.0 / 29.0;
  return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
}

// Dividing x and z by the white point brings white to about 1 on all three axes, so that greys
// come out with a and b near 0.
Lab labOf(Rgb c) {
  double r = linear(c.r);
  double g = linear(c.g);
  double b = linear(c.b);
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  double fx = labCurve(x);
  double fy = labCurve(y);
  double fz = labCurve(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// The square of the distance, which is enough for comparing.
double labDistance(const Lab& p, const Lab& q) {
  return (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
}

// `base` is 30 for the foreground, 40 for the background.
void appendColour(std::string& out, ColourMode mode, Rgb colour, int base) {
  out += "\x1b[";
  if (mode == ColourMode::palette16) {
    int index = nearestBasicColour(colour);
    // The bright half has codes of its own, 60 higher: index 9 gives 91 as foreground and 101 as
    // background.
    out += std::to_string(index < 8 ? base + index : base + 60 + index - 8);
    out += 'm';
    return;
  }
  // 38 or 48 announces an extended colour; the 2 or 5 after it says whether RGB values or a
  // palette index follow.
  out += std::to_string(base + 8);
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

ColourMode colourModeFor(const char* colorterm, const char* term) {
  std::string_view promise = colorterm != nullptr ? colorterm : "";
  if (promise == "truecolor" || promise == "24bit") return ColourMode::trueColour;
  std::string_view name = term != nullptr ? term : "";
  // Looked for before the list of names. An unset TERM matches neither and ends at 256 colours.
  if (name.find("256") != std::string_view::npos) return ColourMode::palette256;
  for (std::string_view known : sixteenColourTerminals) {
    if (name == known) return ColourMode::palette16;
  }
  return ColourMode::palette256;
}

ColourMode colourModeFor(ColourChoice choice, const char* colorterm, const char* term) {
  switch (choice) {
    case ColourChoice::trueColour:
      return ColourMode::trueColour;
    case ColourChoice::palette256:
      return ColourMode::palette256;
    case ColourChoice::palette16:
      return ColourMode::palette16;
    case ColourChoice::automatic:
      break;
  }
  return colourModeFor(colorterm, term);
}

uint8_t nearestPaletteColour(Rgb colour) {
  int ri = cubeIndex(colour.r);
  int gi = cubeIndex(colour.g);
  int bi = cubeIndex(colour.b);
  // Each channel can be rounded by itself, because the cube's levels are the same on all three
  // axes.
  int cubeDistance = distance(colour, cubeLevels[ri], cubeLevels[gi], cubeLevels[bi]);
  // Greys run from 8 to 238 in steps of 10.
  int average = (colour.r + colour.g + colour.b) / 3;
  // Adding 5 rounds to the nearest step: an average of 100 gives 97 / 10 = 9, the grey of level
  // 98.
  int grey = average < 8 ? 0 : average > 238 ? 23 : (average - 8 + 5) / 10;
  int level = 8 + 10 * grey;
  int greyDistance = distance(colour, level, level, level);
  // A tie goes to the cube. For 128, 128, 128 the cube's best is 135 at distance 147, while grey
  // 12 matches exactly, so the result is 244.
  if (greyDistance < cubeDistance) return static_cast<uint8_t>(232 + grey);
  return static_cast<uint8_t>(16 + 36 * ri + 6 * gi + bi);
}

uint8_t nearestBasicColour(Rgb colour) {
  // Sixteen colours lie far apart, so the nearest by plain RGB distance often loses the hue
  // (a dark magenta comes out grey): compare by how the eye sees them instead.
  Lab target = labOf(colour);
  size_t best = 0;
  // Negative means nothing has been compared yet, as a real distance is at least 0.
  double bestDistance = -1;
  for (size_t i = 0; i < basicColours.size(); ++i) {
    double d = labDistance(target, labOf(basicColours[i]));
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

void appendForeground(std::string& out, ColourMode mode, Rgb colour) {
  appendColour(out, mode, colour, 30);
}

void appendBackground(std::string& out, ColourMode mode, Rgb colour) {
  appendColour(out, mode, colour, 40);
}

}  // namespace tale::frontend::terminal
