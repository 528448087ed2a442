// The display set-up for the three display kinds (PCjr, CGA composite, CGA RGB) and the
// logical picture raster of 160 x 200 pixels over video memory: pixel addresses, plotting,
// the picture view and the fill colour tables.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace tale::display {

struct DisplayConfig {
  uint8_t modelByte = 0;   // the BIOS model byte; 0xFD is a PCjr
  uint8_t rgbMonitor = 0;  // 0 composite, anything else RGB
};

enum class DisplayKind { pcjr, composite, rgb };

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
inline constexpr uint8_t pcjrModel = 0xFD;

inline constexpr std::array<uint16_t, 100> rowOffsets = [] {
  std::array<uint16_t, 100> rows{};
  for (uint16_t k = 0; k < rows.size(); ++k) rows[k] = static_cast<uint16_t>(80 * k);
  return rows;
}();
inline constexpr std::array<uint16_t, 4> bankOffsets = {0x0000, 0x2000, 0x4000, 0x6000};
inline constexpr std::array<uint8_t, 3> pixelMasks = {0xF0, 0x0F, 0xFF};

// CRT controller registers 0 to 9 for the composite set-up: the CGA's graphics timing.
inline constexpr std::array<uint8_t, 10> compositeCrtc = {0x38, 0x28, 0x2D, 0x0A, 0x7F,
                                                          0x06, 0x64, 0x70, 0x02, 0x01};

// Fill patterns by picture colour. Composite nibbles are artifact colours; RGB words dither
// two dots a pixel, low byte on even rows and high byte on odd rows; PCjr bytes are two
// 4-bit dots.
inline constexpr std::array<uint8_t, 16> compositeColours = {
    0xDD, 0xCC, 0x88, 0x33, 0x11, 0x22, 0xFF, 0x55, 0xAA, 0xBB, 0x99, 0x66, 0xEE, 0x44, 0x77, 0x00};
inline constexpr std::array<uint16_t, 16> rgbColours = {
    0x77DD, 0xDAAD, 0xEEBB, 0x0011, 0x5544, 0x0000, 0xFFFF, 0x4433,
    0x8822, 0x5555, 0x4411, 0xCC33, 0xEEEE, 0xAAAA, 0x00DD, 0x0000};
inline constexpr std::array<uint8_t, 16> pcjrColours = {
    0xEE, 0xDD, 0x66, 0x99, 0x22, 0x11, 0xFF, 0x77, 0x55, 0xAA, 0x33, 0xBB, 0xCC, 0x44, 0x80, 0x00};

class Raster {
 public:
  explicit Raster(pc::Machine& machine) : machine_(machine) {}

  void initDisplay();
  DisplayKind displayKind() const;
  bool isPcjr() const { return config.modelByte == pcjrModel; }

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

}  // namespace tale::display
