// The outline rasterisers: integer lines, rectangles as four lines and ellipses as 31 lines,
// every pixel plotted as the raster plots it, clipped and kept to its low 8 bits.
#include "picture/outline.h"

#include "picture/picture.h"

namespace tale::picture {

namespace {
int16_t signOf(int16_t v) {
  return static_cast<int16_t>(v > 0 ? 1 : (v < 0 ? -1 : 0));
}
// 16-bit arithmetic as the program's registers do it: every sum wraps.
int16_t add16(int16_t a, int16_t b) {
  return static_cast<int16_t>(a + b);
}
int16_t sub16(int16_t a, int16_t b) {
  return static_cast<int16_t>(a - b);
}
// |-32768| stays -32768 in 16 bits, as a negation of that word does.
int16_t abs16(int16_t v) {
  return v < 0 ? static_cast<int16_t>(-v) : v;
}
}  // namespace

namespace {

// Any other line, a pixel at a time.
void plotSlanted(display::PixelPlotter& plotter, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                 int16_t sx, int16_t sy, int16_t dx, int16_t dy) {
  // A diagonal steps along x.
  const bool xMajor = dx >= dy;
  const int16_t major = xMajor ? dx : dy;
  const int16_t minor = xMajor ? dy : dx;
  // The error starts at half the major length, so that the minor steps fall where the running
  // error reaches the major length; a line and its reverse can then differ by a pixel.
  int16_t error = static_cast<int16_t>(major >> 1);
  int16_t x = x1;
  int16_t y = y1;
  // The loop plots before it tests, so a line whose ends meet plots its point twice: once
  // here and once after the loop.
  if (xMajor) {
    do {
      plotter.plot(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
      error = add16(error, minor);
      if (error >= major) {
        error = sub16(error, major);
        y = add16(y, sy);
      }
      x = add16(x, sx);
    } while (x != x2);
  } else {
    do {
      plotter.plot(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
      error = add16(error, minor);
      if (error >= major) {
        error = sub16(error, major);
        x = add16(x, sx);
      }
      y = add16(y, sy);
    } while (y != y2);
  }
  plotter.plot(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

void drawLineWith(display::PixelPlotter& plotter, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int16_t sx = signOf(sub16(x2, x1));
  const int16_t sy = signOf(sub16(y2, y1));
  const int16_t dx = abs16(sub16(x2, x1));
  const int16_t dy = abs16(sub16(y2, y1));
  // A row or a column (but a length that overflows 16 bits): the pixels from the start to
  // the end, each once, but a line whose ends meet, whose one point is plotted twice, as the
  // slanted line's loop plots it.
  if (dy == 0 && dx >= 0) {
    plotter.plotRow(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), sx, dx + 1);
    if (dx == 0) plotter.plot(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1));
    return;
  }
  if (dx == 0 && dy > 0) {
    plotter.plotColumn(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), sy, dy + 1);
    return;
  }
  // A copy held here, which the compiler keeps in registers: the plots store through a byte
  // pointer, which might alias the shared one in memory.
  display::PixelPlotter local = plotter;
  plotSlanted(local, x1, y1, x2, y2, sx, sy, dx, dy);
  plotter = local;
}

}  // namespace

void PictureRenderer::drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  display::PixelPlotter plotter(raster_);
  drawLineWith(plotter, x1, y1, x2, y2);
  raster_.video().noteChanges(plotter.changes());
}

void PictureRenderer::drawRectangle(uint16_t x, uint16_t y, uint16_t w, uint16_t h) {
  // The far corner is a 16-bit sum, up to 510 from picture bytes; only the plot keeps the
  // low 8 bits, so an edge past x 255 shows again from x 0.
  const auto left = static_cast<int16_t>(x);
  const auto top = static_cast<int16_t>(y);
  const auto right = static_cast<int16_t>(static_cast<uint16_t>(x + w));
  const auto bottom = static_cast<int16_t>(static_cast<uint16_t>(y + h));
  display::PixelPlotter plotter(raster_);
  drawLineWith(plotter, left, top, right, top);
  drawLineWith(plotter, left, top, left, bottom);
  drawLineWith(plotter, left, bottom, right, bottom);
  drawLineWith(plotter, right, top, right, bottom);
  raster_.video().noteChanges(plotter.changes());
}

void PictureRenderer::drawEllipse(uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry) {
  const EllipsePoints p = ellipsePoints(cx, cy, rx, ry);
  display::PixelPlotter plotter(raster_);
  for (size_t i = 0; i + 1 < p.size(); ++i)
    drawLineWith(plotter, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
  raster_.video().noteChanges(plotter.changes());
}

}  // namespace tale::picture
