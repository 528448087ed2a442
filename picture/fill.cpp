// The span flood fill: runs of clear pixels, each handed to the adapter as one stretch of
// video memory, and the rows above and below each run scanned depth first with an explicit
// stack of span records whose depth the stack reserve bounds.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "picture/picture.h"

namespace tale::picture {

namespace {
constexpr uint16_t notFillable = 0xFFFF;

// Whether `Bytes` bytes (1, or a multiple of 8) are all clear. A run looks at sixteen bytes at
// a time while it can, then at eight, then at one: the same as looking at them one by one, in
// far fewer steps.
template <int Bytes>
bool allClear(const uint8_t* bytes) {
  if constexpr (Bytes == 1) {
    return *bytes == 0;
  } else {
    static_assert(Bytes % 8 == 0);
    std::array<uint64_t, Bytes / 8> words{};
    std::memcpy(words.data(), bytes, sizeof words);
    uint64_t any = 0;
    for (uint64_t word : words) any |= word;
    return any == 0;
  }
}
}  // namespace

PictureRenderer::PictureRenderer(display::Raster& raster, uint16_t reserveSize)
    : raster_(raster),
      reserveSize_(reserveSize),
      // The banner's fill starts from a shallower call chain, so it holds the most spans.
      spans_(std::max(runtime::spanCapacity(reserveSize, runtime::FillContext::storyPicture),
                      runtime::spanCapacity(reserveSize, runtime::FillContext::banner))),
      capacity_(runtime::spanCapacity(reserveSize, runtime::FillContext::storyPicture)) {}

size_t PictureRenderer::spanCapacity(runtime::FillContext context) const {
  return std::min<size_t>(runtime::spanCapacity(reserveSize_, context), spans_.size());
}

PictureRenderer::RunBounds PictureRenderer::runBounds() const {
  // The fill's own x must stay below 160, so that a span's right end fits its byte; and every
  // pixel of a run must be in view, so that a run never leaves its row of video memory. With
  // the reader's origin of 0 both bounds are x 0 to 159. The view in the fill's x is the one
  // stretch where x + originX, wrapped to 16 bits, is below 160.
  const int first = static_cast<uint16_t>(-raster_.view.originX);  // the fill's x at column 0
  int low = 0;
  int high = 0;
  if (first < 0x100) {
    low = first;
    high = first + display::rasterWidth;
  } else {
    // Only a stretch that wraps past 0xFFFF reaches the fill's bytes, from x 0.
    high = first + display::rasterWidth - 0x10000;
  }
  return {low, std::min<int>(high, display::rasterWidth)};
}

bool PictureRenderer::showsVideo(const display::PixelLocation& at) const {
  return at.segment == raster_.video().segment();
}

uint8_t PictureRenderer::patternByte(uint8_t y) const {
  // Where patterns dither row pairs (RGB) the high byte serves the odd rows, by the fill's
  // own y.
  const uint16_t pattern = raster_.fillPattern;
  if (raster_.profile().rowPairs && (y & 1) != 0) {
    return static_cast<uint8_t>(pattern >> 8);
  }
  return static_cast<uint8_t>(pattern);
}

uint16_t PictureRenderer::fillPixelTest(uint8_t x, uint8_t y) const {
  if (depth_ >= capacity_) return notFillable;
  const RunBounds bounds = runBounds();
  if (x < bounds.low || x >= bounds.high) return notFillable;
  const display::PixelLocation at = raster_.pixelAddress(x, y);
  if (!at.inView || !showsVideo(at)) return notFillable;
  return std::as_const(raster_.video()).memory()[at.offset] & display::pixelMasks[at.maskIndex];
}

namespace {

// A run over a row whose pixels sit `Pixels` to a byte (two on a CGA, the left one in the high
// nibble; one on a PCjr), going `Step` (1 rightward, -1 leftward); both are fixed at compile
// time, which keeps the many short runs of a picture cheap. A pixel is named by its place
// counted from the start of video memory: byte * Pixels + its place in the byte.
template <int Pixels, int Step>
struct RunLayout {
  static_assert(Pixels == 1 || Pixels == 2);
  static_assert(Step == 1 || Step == -1);
  static constexpr int shift = Pixels == 2 ? 1 : 0;

  static int place(const display::PixelLocation& at) {
    return (at.offset << shift) + (Pixels == 1 ? 0 : at.maskIndex);
  }
  static int byteOf(int place) { return place >> shift; }
  static int inByte(int place) { return place & (Pixels - 1); }
  static uint8_t mask(int place) {
    return Pixels == 1 ? display::pixelMasks[2] : display::pixelMasks[inByte(place)];
  }
  // The bits of the pixels from `place` to the end of its byte, and from its byte's start.
  static uint8_t maskFrom(int place) { return inByte(place) == 0 ? 0xFF : mask(place); }
  static uint8_t maskTo(int place) { return inByte(place) == Pixels - 1 ? 0xFF : mask(place); }

  // The clear pixels from `first` on, at most `room` of them. Whole clear bytes, as many at a time
  // as they can, stand for their pixels.
  static int clearRun(const uint8_t* bytes, int first, int room) {
    int count = 0;
    auto clear = [&](int at) { return (bytes[byteOf(at)] & mask(at)) == 0; };
    // The pixels up to a byte's edge one by one; going right a byte opens with its first
    // pixel, going left with its last.
    const int opening = Step > 0 ? 0 : Pixels - 1;
    while (count < room && inByte(first + Step * count) != opening) {
      if (!clear(first + Step * count)) return count;
      ++count;
    }
    if (count < room) {
      int offset = byteOf(first + Step * count);
      skipClear<16>(bytes, offset, count, room);
      skipClear<8>(bytes, offset, count, room);
      skipClear<1>(bytes, offset, count, room);
    }
    while (count < room && clear(first + Step * count)) ++count;
    return count;
  }

  // Past whole clear bytes from `offset`, `Bytes` at a time; going left, they end at the
  // byte in hand.
  template <int Bytes>
  static void skipClear(const uint8_t* bytes, int& offset, int& count, int room) {
    const int start = Step > 0 ? 0 : -(Bytes - 1);
    while (count + Bytes * Pixels <= room && allClear<Bytes>(bytes + offset + start)) {
      count += Bytes * Pixels;
      offset += Step * Bytes;
    }
  }

  // The run of `count` pixels from `first` on, as the adapter writes it.
  static pc::VideoRun run(uint16_t segment, int first, int count, uint8_t pattern) {
    const int low = Step > 0 ? first : first - (count - 1);
    const int high = Step > 0 ? first + (count - 1) : first;
    return {.segment = segment,
            .offset = static_cast<uint16_t>(byteOf(low)),
            .bytes = static_cast<uint16_t>(byteOf(high) - byteOf(low) + 1),
            .value = pattern,
            .firstMask = maskFrom(low),
            .lastMask = maskTo(high)};
  }
};

}  // namespace

// Every pixel that a run reaches lies in view, and so in the row of the start pixel: the
// run's bytes stay inside video memory, one stretch of it that the adapter writes at once.
uint16_t PictureRenderer::fillRun(uint8_t x, uint8_t y, int step) {
  const RunBounds bounds = runBounds();
  const display::PixelLocation at = raster_.pixelAddress(x, y);
  if (!at.inView || !showsVideo(at) || x < bounds.low || x >= bounds.high) return x;
  pc::VideoAdapter& video = raster_.video();
  const uint8_t* bytes = std::as_const(video).memory().data();
  const int room = step > 0 ? bounds.high - x : x - bounds.low + 1;
  auto fill = [&]<int Pixels, int Step>(RunLayout<Pixels, Step>) {
    using Layout = RunLayout<Pixels, Step>;
    const int first = Layout::place(at);
    const int count = Layout::clearRun(bytes, first, room);
    if (count > 0) video.writeRun(Layout::run(at.segment, first, count, patternByte(y)));
    return count;
  };
  int count = 0;
  if (at.maskIndex == 2) {
    count = step > 0 ? fill(RunLayout<1, 1>{}) : fill(RunLayout<1, -1>{});
  } else {
    count = step > 0 ? fill(RunLayout<2, 1>{}) : fill(RunLayout<2, -1>{});
  }
  // Past x 0 the 16-bit x is 0xFFFF.
  return static_cast<uint16_t>(x + step * count);
}

uint16_t PictureRenderer::fillRunRight(uint8_t x, uint8_t y) {
  return fillRun(x, y, 1);
}

uint16_t PictureRenderer::fillRunLeft(uint8_t x, uint8_t y) {
  return fillRun(x, y, -1);
}

void PictureRenderer::startSpan(uint8_t x, uint8_t y, uint8_t relation) {
  SpanRecord& span = spans_[depth_++];
  span.relation = relation;
  span.y = y;
  span.right = static_cast<uint8_t>(fillRunRight(x, y));
  // A seed at x 0 starts its left run at x 255, out of view, which leaves `left` at 0.
  span.left =
      static_cast<uint8_t>(static_cast<uint8_t>(fillRunLeft(static_cast<uint8_t>(x - 1), y)) + 1);
  span.aboveCursor = span.left;
  span.belowCursor = span.left;
  deepest_ = std::max(deepest_, depth_);
  ++started_;
  if (observer_ != nullptr) observer_->spanStarted(span, depth_);
}

void PictureRenderer::floodFill(uint16_t x, uint16_t y, runtime::FillContext context) {
  depth_ = 0;
  deepest_ = 0;
  started_ = 0;
  capacity_ = spanCapacity(context);
  const auto seedX = static_cast<uint8_t>(x);
  const auto seedY = static_cast<uint8_t>(y);
  if (fillPixelTest(seedX, seedY) != 0) return;
  if (raster_.fillPattern == 0) return;

  startSpan(seedX, seedY, relation::seed);
  while (depth_ > 0) {
    SpanRecord& span = spans_[depth_ - 1];
    // The span below this one on the stack, whose row the skip rule spares.
    const SpanRecord* parent = depth_ > 1 ? &spans_[depth_ - 2] : nullptr;
    bool childStarted = false;

    // The row above; a span found below its parent skips the parent's run there.
    const auto above = static_cast<uint8_t>(span.y - 1);
    while (span.aboveCursor < span.right) {
      const uint8_t cx = span.aboveCursor;
      span.aboveCursor = static_cast<uint8_t>(cx + 1);
      if (span.relation == relation::below && parent->left <= cx && cx < parent->right) {
        span.aboveCursor = parent->right;
        continue;
      }
      if (fillPixelTest(cx, above) == 0) {
        startSpan(cx, above, relation::above);
        childStarted = true;
        break;
      }
    }
    if (childStarted) continue;

    const auto below = static_cast<uint8_t>(span.y + 1);
    while (span.belowCursor < span.right) {
      const uint8_t cx = span.belowCursor;
      span.belowCursor = static_cast<uint8_t>(cx + 1);
      if (span.relation == relation::above && parent->left <= cx && cx < parent->right) {
        span.belowCursor = parent->right;
        continue;
      }
      if (fillPixelTest(cx, below) == 0) {
        startSpan(cx, below, relation::below);
        childStarted = true;
        break;
      }
    }
    if (childStarted) continue;

    // Finished: the parent resumes at this span's right end, the pixel that stopped its run,
    // so that it never tests the pixels just filled.
    --depth_;
    if (parent == nullptr) break;
    SpanRecord& resumed = spans_[depth_ - 1];
    if (span.relation == relation::below) {
      resumed.belowCursor = span.right;
    } else {
      resumed.aboveCursor = span.right;
    }
  }
  depth_ = 0;
}

}  // namespace tale::picture
