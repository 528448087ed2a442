#include "screen/screen_image.h"

#include <array>

namespace tale::screen {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

constexpr std::array<Rgb, 16> standardColours = {{{0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA},
                                                  {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
                                                  {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA},
                                                  {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
                                                  {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF},
                                                  {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                                                  {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF},
                                                  {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}}};

// Solid artifact colours of the old CGA by nibble, the leftmost dot in bit 3.
constexpr std::array<Rgb, 16> compositeSolid = {{{0x00, 0x00, 0x00}, {0x00, 0x63, 0x19},
                                                 {0x27, 0x28, 0xBC}, {0x11, 0x99, 0xDE},
                                                 {0x81, 0x0D, 0x56}, {0x70, 0x70, 0x70},
                                                 {0xB0, 0x38, 0xFF}, {0x9B, 0xA8, 0xFF},
                                                 {0x4A, 0x49, 0x00}, {0x3F, 0xB8, 0x00},
                                                 {0x71, 0x71, 0x71}, {0x62, 0xED, 0x85},
                                                 {0xDE, 0x57, 0x12}, {0xD4, 0xC6, 0x1D},
                                                 {0xFF, 0x82, 0xEA}, {0xFF, 0xFF, 0xFF}}};

void put(Image& image, int x, int y, Rgb c) {
  uint8_t* p = image.rgb.data() + 3 * (static_cast<size_t>(y) * image.width + x);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

}  // namespace

// A first, flat rendering: every logical dot in its solid colour, no fringes, no shift.
void ScreenRenderer::render(const pc::VideoAdapter& video, const ScreenOptions&, Image& out) {
  auto memory = video.memory();
  out.width = 320;
  out.height = 200;
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      Rgb c{};
      if (video.kind() == pc::MachineKind::pcjr) {
        uint8_t byte = memory[(y % 4) * 0x2000 + (y / 4) * 160 + x / 2];
        c = standardColours[(x % 2) ? (byte & 0x0F) : (byte >> 4)];
      } else {
        uint8_t byte = memory[(y % 2) * 0x2000 + (y / 2) * 80 + x / 4];
        if (video.modeControl() & pc::modebit::hires) {
          uint8_t nibble = (x % 4) < 2 ? (byte >> 4) : (byte & 0x0F);
          c = compositeSolid[nibble];
        } else {
          static constexpr std::array<Rgb, 4> rgbPalette = {
              {{0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0xAA, 0x00, 0x00}, {0xAA, 0x55, 0x00}}};
          c = rgbPalette[(byte >> (6 - 2 * (x % 4))) & 3];
        }
      }
      put(out, x, y, c);
    }
  }
}

}  // namespace tale::screen
