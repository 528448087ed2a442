// The display set-up of the reader's start (the mode for the machine, the monitor the answer
// names) and the logical picture raster of 160 x 200 pixels over video memory: pixel
// addresses, plotting, the picture view and the fill colour of the display.
#pragma once

#include <array>
#include <cstdint>

#include "display/display_profile.h"
#include "pc/machine.h"

namespace tale::display {

struct DisplayConfig {
  uint8_t modelByte = 0;   // the BIOS model byte, as read at the set-up
  uint8_t rgbMonitor = 0;  // 0 composite, anything else RGB
};

struct PictureView {
  uint16_t originX = 0;
  uint16_t originY = 0;
  uint16_t limitY = 0;  // exclusive limit on y + originY
};

struct PixelLocation {
  bool inView = false;
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint8_t maskIndex = 0;  // into pixelMasks
};

inline constexpr uint16_t rasterWidth = 160;
inline constexpr uint16_t rasterHeight = 200;
// Offsets of the CGA's 100 rows of a bank; the PCjr's rows are two of them wide.
inline constexpr std::array<uint16_t, 100> rowOffsets = [] {
  std::array<uint16_t, 100> rows{};
  for (size_t k = 0; k < rows.size(); ++k) {
    rows[k] = static_cast<uint16_t>(k * pc::cgaMode4.layout.rowBytes);
  }
  return rows;
}();
static_assert(pc::pcjrMode9.layout.rowBytes == 2 * pc::cgaMode4.layout.rowBytes);
inline constexpr std::array<uint16_t, 4> bankOffsets = [] {
  std::array<uint16_t, 4> banks{};
  for (size_t k = 0; k < banks.size(); ++k) {
    banks[k] = static_cast<uint16_t>(k * pc::pcjrMode9.layout.bankBytes);
  }
  return banks;
}();
static_assert(pc::cgaMode4.layout.bankBytes == pc::pcjrMode9.layout.bankBytes);
inline constexpr std::array<uint8_t, 3> pixelMasks = {0xF0, 0x0F, 0xFF};

// CRT controller registers 0 to 9 for the composite set-up: the program loads the BIOS's own
// graphics timing again.
inline constexpr const auto& compositeCrtc = pc::cgaMode4.crtcTiming;

class Raster {
 public:
  explicit Raster(pc::Machine& machine) : machine_(machine) {}

  // The mode for the machine that the model byte names; on a CGA the monitor that
  // config.rgbMonitor names. Every call clears the screen.
  void initDisplay();
  // The monitor question answered Y: the RGB monitor's set-up.
  void chooseRgbMonitor();
  // The display that the configuration names.
  const DisplayProfile& profile() const;
  bool isPcjr() const { return config.modelByte == pc::modelPcjr; }

  PixelLocation pixelAddress(uint16_t x, uint16_t y) const;
  PixelLocation rawPixelAddress(uint16_t x, uint16_t y) const;
  void plotPixel(uint16_t x, uint16_t y);
  void setPlotModeOr() { plotMode = 0; }
  void setPlotModeXor() { plotMode = 0xFFFF; }
  void setPictureOrigin(uint16_t x, uint16_t y);
  void setPictureClip(uint16_t limitY);
  void selectFillColour(uint16_t colour);

  uint8_t readVideo(const PixelLocation& at) const;
  void writeVideo(const PixelLocation& at, uint8_t value);
  pc::VideoAdapter& video() { return machine_.video; }
  const pc::VideoAdapter& video() const { return machine_.video; }

  DisplayConfig config{};
  PictureView view{};
  uint16_t plotMode = 0;     // 0 OR, anything else XOR
  uint16_t fillPattern = 0;  // FillPattern

 private:
  pc::Machine& machine_;
};

// In the header, so that the fill and the outlines inline them: they run for every pixel.
inline PixelLocation Raster::pixelAddress(uint16_t x, uint16_t y) const {
  auto sy = static_cast<uint16_t>((y & 0xFF) + view.originY);
  if (sy >= view.limitY) return {};
  auto sx = static_cast<uint16_t>((x & 0xFF) + view.originX);
  if (sx >= rasterWidth) return {};
  return rawPixelAddress(sx, sy);
}

// The offset of the first byte of screen row y on the PCjr or on the CGA. Rows beyond the
// raster would run past the row table: they wrap back into it, so that a caller outside the
// screen gets an address in video memory and never a read past the table.
constexpr uint16_t rowStart(bool pcjr, uint16_t y) {
  if (pcjr) {
    return static_cast<uint16_t>(rowOffsets[(2u * (y / 4u)) % rowOffsets.size()] +
                                 bankOffsets[y % 4]);
  }
  return static_cast<uint16_t>(rowOffsets[(y / 2u) % rowOffsets.size()] + bankOffsets[y % 2]);
}
// The same for the raster's own rows, looked up: the fill takes a row for every span.
template <bool Pcjr>
inline constexpr std::array<uint16_t, rasterHeight> rowStarts = [] {
  std::array<uint16_t, rasterHeight> starts{};
  for (uint16_t y = 0; y < rasterHeight; ++y) starts[y] = rowStart(Pcjr, y);
  return starts;
}();

inline PixelLocation Raster::rawPixelAddress(uint16_t x, uint16_t y) const {
  if (isPcjr()) {
    return {true, pc::pcjrMode9.layout.segment, static_cast<uint16_t>(rowStart(true, y) + x), 2};
  }
  return {true, pc::cgaMode4.layout.segment, static_cast<uint16_t>(rowStart(false, y) + x / 2),
          static_cast<uint8_t>(x % 2)};
}

// A fresh raster set up for the profile's display as the reader's start sets it up, with the
// monitor question answered as the profile says. The raster's machine must be the profile's.
void setUpDisplay(Raster& raster, const DisplayProfile& profile);

}  // namespace tale::display
