// The picture renderer: the byte-coded picture format and its interpreter, the line,
// rectangle and ellipse rasterisers, and the span flood fill, all drawing through the raster.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "display/raster.h"
#include "runtime/startup.h"

namespace tale::picture {

// The outline of the 160 x 136 picture area.
inline constexpr std::array<uint8_t, 12> framePicture = {0xF0, 0x00, 0x00, 0x9F, 0x00, 0x9F,
                                                         0x87, 0x00, 0x87, 0x00, 0x00, 0xFF};
// Three lines across the monitor-question screen, at y 0, 23 and 160.
inline constexpr std::array<uint8_t, 16> questionPicture = {0xF0, 0x00, 0x00, 0x9F, 0x00, 0xF0,
                                                            0x00, 0x17, 0x9F, 0x17, 0xF0, 0x00,
                                                            0xA0, 0x9F, 0xA0, 0xFF};

struct SpanRecord {
  uint8_t aboveCursor = 0;
  uint8_t belowCursor = 0;
  uint8_t left = 0;
  uint8_t right = 0;
  uint8_t y = 0;
  uint8_t relation = 0;  // 1 above its parent, 2 below, 0xFF the seed span
};

class PictureRenderer {
 public:
  // The span storage is sized once, for the most spans that a reserve of `reserveSize` bytes
  // holds in either context.
  PictureRenderer(display::Raster& raster, uint16_t reserveSize);

  // Draws the picture, reading no byte at or beyond the end of `picture` (its extent). The
  // result is the read position just past the end command.
  uint16_t drawPicture(std::span<const uint8_t> picture, runtime::FillContext context);

  void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  void drawRectangle(uint16_t x, uint16_t y, uint16_t w, uint16_t h);
  void drawEllipse(uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry);
  void floodFill(uint16_t x, uint16_t y, runtime::FillContext context);

  // The most spans that were on the stack at once during the last fill (for tests).
  size_t deepestSpanCount() const { return deepest_; }

 private:
  display::Raster& raster_;
  uint16_t reserveSize_;
  std::vector<SpanRecord> spans_;
  size_t deepest_ = 0;
};

}  // namespace tale::picture
