// A machine, raster and picture renderer set up for one display kind with the story page's
// view, and readers of the logical pixels in video memory, for the picture renderer's tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/raster.h"
#include "pc/machine.h"
#include "picture/picture.h"
#include "runtime/startup.h"

namespace tale::testing {

using display::DisplayKind;
using PixelSet = std::set<std::pair<int, int>>;  // (x, y)

inline constexpr auto allDisplayKinds = [] {
  std::array<DisplayKind, display::displayProfiles.size()> kinds{};
  for (size_t i = 0; i < kinds.size(); ++i) kinds[i] = display::displayProfiles[i].kind;
  return kinds;
}();

inline std::string kindName(DisplayKind kind) {
  return std::string(display::displayProfile(kind).word);
}

struct PictureRig {
  explicit PictureRig(DisplayKind kind, uint16_t reserveSize = runtime::defaultReserveSize,
                      uint16_t limitY = 136)
      : machine(display::machineConfigFor(display::displayProfile(kind))),
        raster(machine),
        renderer(raster, reserveSize) {
    display::setUpDisplay(raster, display::displayProfile(kind));
    raster.setPictureOrigin(0, 0);
    raster.setPictureClip(limitY);
  }
  PictureRig(const PictureRig&) = delete;
  PictureRig& operator=(const PictureRig&) = delete;

  // The logical pixel's bits at (x, y) of the whole raster, whatever the view: a nibble on a
  // CGA, a byte on the PCjr.
  uint8_t pixel(int x, int y) const {
    display::PixelLocation at =
        raster.rawPixelAddress(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    uint8_t bits = raster.readVideo(at) & display::pixelMasks[at.maskIndex];
    return at.maskIndex == 0 ? static_cast<uint8_t>(bits >> 4) : bits;
  }
  PixelSet setPixels() const {
    PixelSet set;
    for (int y = 0; y < display::rasterHeight; ++y) {
      for (int x = 0; x < display::rasterWidth; ++x) {
        if (pixel(x, y) != 0) set.insert({x, y});
      }
    }
    return set;
  }
  std::vector<uint8_t> memory() const {
    auto bytes = raster.video().memory();
    return {bytes.begin(), bytes.end()};
  }
  // The bits that a fill with `pattern` leaves in a clear pixel at (x, y).
  uint8_t filledValue(uint16_t pattern, int x, int y) const {
    bool oddRow = raster.profile().rowPairs && (y & 1) != 0;
    auto byte = static_cast<uint8_t>(oddRow ? pattern >> 8 : pattern);
    if (raster.isPcjr()) return byte;
    return (x & 1) == 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
  }
  // A pixel of an outline: all its bits set.
  uint8_t outlineValue() const { return raster.isPcjr() ? 0xFF : 0x0F; }

  pc::Machine machine;
  display::Raster raster;
  picture::PictureRenderer renderer;
};

}  // namespace tale::testing
