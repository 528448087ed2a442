// The frame drawn into a window's own pixels, as a GPU draws a texture into a rectangle:
// nearest-neighbour, or bilinear for the smooth step past a whole scale, each window pixel
// sampled at its centre and the frame's edges held. Any band of window rows is drawn exactly
// as a whole frame draws it, so that a change redraws only the rows that show it.
#pragma once

#include <cstdint>

#include "frontend/window/sdl/window_layout.h"
#include "screen/frame_geometry.h"
#include "screen/screen_image.h"

namespace tale::frontend {

// 32-bit pixels in memory, each colour at its shift, `fixed` (an alpha that is always set)
// added to every pixel.
struct PixelTarget {
  uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes a row
  int width = 0;
  int height = 0;
  int redShift = 16;
  int greenShift = 8;
  int blueShift = 0;
  uint32_t fixed = 0;
};

// The rows of `place` (window rows) whose pixels take their colour from any of the frame rows
// `frameRows` of a frame `frameHeight` rows high.
screen::RowBand windowRowsShowing(int frameHeight, const PixelRect& place, bool smooth,
                                  screen::RowBand frameRows);

// Draws window rows `rows` of `place` (cut to it and to the target) from `frame`.
void drawScaledRows(const screen::Image& frame, const PixelRect& place, bool smooth,
                    screen::RowBand rows, const PixelTarget& target);

// Paints the target black outside `place`: the letterbox's bars.
void drawBars(const PixelRect& place, const PixelTarget& target);

}  // namespace tale::frontend
