// Colour values shared by the screen renderers: the RGB triple and the 16 colours of the
// CGA's RGB monitor, which the PCjr shows alike.
#pragma once

#include <array>
#include <cstdint>

namespace tale::screen {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// R, G and B are two thirds when set and intensity adds a third to all three, except colour 6:
// the monitor lowers its green to a third, giving brown instead of dark yellow.
inline constexpr std::array<Rgb, 16> standardColours = {{{0x00, 0x00, 0x00},
                                                         {0x00, 0x00, 0xAA},
                                                         {0x00, 0xAA, 0x00},
                                                         {0x00, 0xAA, 0xAA},
                                                         {0xAA, 0x00, 0x00},
                                                         {0xAA, 0x00, 0xAA},
                                                         {0xAA, 0x55, 0x00},
                                                         {0xAA, 0xAA, 0xAA},
                                                         {0x55, 0x55, 0x55},
                                                         {0x55, 0x55, 0xFF},
                                                         {0x55, 0xFF, 0x55},
                                                         {0x55, 0xFF, 0xFF},
                                                         {0xFF, 0x55, 0x55},
                                                         {0xFF, 0x55, 0xFF},
                                                         {0xFF, 0xFF, 0x55},
                                                         {0xFF, 0xFF, 0xFF}}};

}  // namespace tale::screen
