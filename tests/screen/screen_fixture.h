// For screen tests: a machine set up as one of the three display kinds through the raster,
// with helpers that write logical pixels and read back rendered grid dots.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>

#include "display/raster.h"
#include "pc/machine.h"
#include "screen/colours.h"
#include "screen/screen_image.h"

namespace tale::testing {

struct ScreenSetup {
  explicit ScreenSetup(display::DisplayKind kind)
      : machine(display::machineConfigFor(display::displayProfile(kind))), raster(machine) {
    display::setUpDisplay(raster, display::displayProfile(kind));
    raster.setPictureClip(display::rasterHeight);
  }

  // Writes the bits of `pattern` that belong to logical pixel (x, y), as a fill would.
  void setPixel(uint16_t x, uint16_t y, uint8_t pattern) {
    display::PixelLocation at = raster.rawPixelAddress(x, y);
    uint8_t mask = display::pixelMasks[at.maskIndex];
    uint8_t byte = raster.readVideo(at);
    raster.writeVideo(at, static_cast<uint8_t>((byte & ~mask) | (pattern & mask)));
  }
  void fill(uint8_t pattern) {
    for (uint16_t y = 0; y < display::rasterHeight; ++y) {
      for (uint16_t x = 0; x < display::rasterWidth; ++x) setPixel(x, y, pattern);
    }
  }
  void setHorizontalSync(uint8_t value) {
    machine.video.out(pc::port::crtcIndex, pc::crtc::horizontalSyncPosition);
    machine.video.out(pc::port::crtcData, value);
  }

  const screen::Image& render(const screen::ScreenOptions& options = rawOptions()) {
    renderer.render(machine.video, options, image);
    return image;
  }
  static screen::ScreenOptions rawOptions() {
    screen::ScreenOptions options;
    options.aspect = false;
    return options;
  }

  pc::Machine machine;
  display::Raster raster;
  screen::ScreenRenderer renderer;
  screen::Image image;
};

inline screen::Rgb rgbAt(const screen::Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2]};
}

inline screen::Rgb hex(uint32_t v) {
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

inline bool near(const screen::Rgb& a, const screen::Rgb& b, int tolerance) {
  auto d = [](int p, int q) { return p > q ? p - q : q - p; };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

}  // namespace tale::testing

namespace tale::screen {
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", c.r, c.g, c.b);
  return os << text;
}
}  // namespace tale::screen
