// The picture renderer: the byte-coded picture format and its interpreter, the line,
// rectangle and ellipse rasterisers, and the span flood fill, all drawing through the raster.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "display/raster.h"
#include "picture/commands.h"
#include "picture/outline.h"
#include "runtime/startup.h"

namespace tale::picture {

// The outline of the 160 x 136 picture area.
inline constexpr std::array<uint8_t, 12> framePicture = {
    command::polyline, 0, 0, 159, 0, 159, 135, 0, 135, 0, 0, command::end};
// Three lines across the monitor-question screen, at y 0, 23 and 160.
inline constexpr std::array<uint8_t, 16> questionPicture = {command::polyline, 0, 0,   159, 0,    //
                                                            command::polyline, 0, 23,  159, 23,   //
                                                            command::polyline, 0, 160, 159, 160,  //
                                                            command::end};

struct SpanRecord {
  uint8_t aboveCursor = 0;
  uint8_t belowCursor = 0;
  uint8_t left = 0;
  uint8_t right = 0;
  uint8_t y = 0;
  uint8_t relation = 0;  // 1 above its parent, 2 below, 0xFF the seed span
};

namespace relation {
inline constexpr uint8_t above = 1;
inline constexpr uint8_t below = 2;
inline constexpr uint8_t seed = 0xFF;
}  // namespace relation

// Told of each span once its run is filled, with the number of spans then on the stack
// (1 for the seed span). For tests and tools; a renderer without one pays a null test a span.
class SpanObserver {
 public:
  virtual ~SpanObserver() = default;
  virtual void spanStarted(const SpanRecord& span, size_t depth) = 0;
};

class PictureRenderer {
 public:
  // The span storage is sized once, for the most spans that a reserve of `reserveSize` bytes
  // holds in either context.
  PictureRenderer(display::Raster& raster, uint16_t reserveSize);

  // Draws the picture, reading no byte at or beyond the end of `picture` (its extent). The
  // result is the read position just past the end command; for a picture that runs out of
  // bytes first, the extent.
  uint16_t drawPicture(std::span<const uint8_t> picture, runtime::FillContext context);

  void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  void drawRectangle(uint16_t x, uint16_t y, uint16_t w, uint16_t h);
  void drawEllipse(uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry);
  void floodFill(uint16_t x, uint16_t y, runtime::FillContext context);

  // 0 when the pixel is in view, below x 160, clear, and the span stack has room for a child
  // of the active span (outside a fill: room for a seed span); otherwise the pixel's bits when
  // it is set, or 0xFFFF.
  uint16_t fillPixelTest(uint8_t x, uint8_t y) const;
  // Fill a run of clear pixels from (x, y) rightward / leftward with the row's pattern byte.
  // The result is the x that stopped the run: a set pixel, 160 (the right edge), or 0xFFFF
  // when the run went past x 0. A start out of view fills nothing and gives x back.
  uint16_t fillRunRight(uint8_t x, uint8_t y);
  uint16_t fillRunLeft(uint8_t x, uint8_t y);

  // The most spans that were on the stack at once, and the spans started, in the last fill.
  size_t deepestSpanCount() const { return deepest_; }
  size_t spanCount() const { return started_; }
  // The spans that fit in the reserve for `context`, at most the storage's size.
  size_t spanCapacity(runtime::FillContext context) const;

  void setSpanObserver(SpanObserver* observer) { observer_ = observer; }

 private:
  // What a fill looks up once instead of at every run; defined with the fill.
  struct FillPlan;
  FillPlan fillPlan() const;
  template <int Pixels>
  void fillRegion(const FillPlan& plan, uint8_t x, uint8_t y);
  // The run of fillRunRight (`step` 1) or fillRunLeft (`step` -1).
  uint16_t fillRun(uint8_t x, uint8_t y, int step);

  display::Raster& raster_;
  uint16_t reserveSize_;
  std::vector<SpanRecord> spans_;  // the span stack; spans_[0] is the seed span
  size_t depth_ = 0;               // spans on the stack
  size_t capacity_ = 0;            // spans that the running fill may hold
  size_t deepest_ = 0;
  size_t started_ = 0;
  SpanObserver* observer_ = nullptr;
};

}  // namespace tale::picture
