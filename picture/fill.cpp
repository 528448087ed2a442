// The span flood fill: runs of clear pixels filled straight into video memory, and the rows
// above and below each run scanned depth first with an explicit stack of span records whose
// depth the stack reserve bounds.
#include <algorithm>
#include <cstring>

#include "picture/picture.h"

namespace tale::picture {

namespace {
constexpr uint16_t notFillable = 0xFFFF;
constexpr uint8_t highNibble = 0xF0;
constexpr uint8_t lowNibble = 0x0F;

// Eight clear bytes at once take eight copies of the pattern byte: the same as filling them
// byte by byte, in an eighth of the steps.
constexpr int wordBytes = 8;
bool wordClear(const uint8_t* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word == 0;
}
void fillWord(uint8_t* bytes, uint64_t pattern) {
  std::memcpy(bytes, &pattern, sizeof pattern);
}
uint64_t repeated(uint8_t pattern) {
  return pattern * 0x0101010101010101ull;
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

uint8_t* PictureRenderer::videoBytes(const display::PixelLocation& at) {
  pc::VideoAdapter& video = raster_.video();
  return at.segment == video.segment() ? video.memory().data() : nullptr;
}

const uint8_t* PictureRenderer::videoBytes(const display::PixelLocation& at) const {
  const pc::VideoAdapter& video = raster_.video();
  return at.segment == video.segment() ? video.memory().data() : nullptr;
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
  if (!at.inView) return notFillable;
  const uint8_t* bytes = videoBytes(at);
  if (bytes == nullptr) return notFillable;
  return bytes[at.offset] & display::pixelMasks[at.maskIndex];
}

// The runs step through video memory from one computed address. Every pixel they reach lies
// in view, and so in the row of the start pixel: the offsets stay inside video memory.
uint16_t PictureRenderer::fillRunRight(uint8_t x, uint8_t y) {
  const RunBounds bounds = runBounds();
  const display::PixelLocation at = raster_.pixelAddress(x, y);
  uint8_t* bytes = videoBytes(at);
  if (!at.inView || bytes == nullptr || x < bounds.low || x >= bounds.high) return x;
  const uint8_t pattern = patternByte(y);
  int high = bounds.high;
  int cx = x;
  size_t offset = at.offset;
  if (at.maskIndex == 2) {
    // PCjr: a byte a pixel.
    while (cx + wordBytes <= high && wordClear(&bytes[offset])) {
      fillWord(&bytes[offset], repeated(pattern));
      cx += wordBytes;
      offset += wordBytes;
    }
    while (cx < high && bytes[offset] == 0) {
      bytes[offset++] = pattern;
      ++cx;
    }
  } else {
    if (at.maskIndex == 1) {
      // Starting on a low nibble: finish that byte first.
      if ((bytes[offset] & lowNibble) == 0) {
        bytes[offset] = static_cast<uint8_t>(bytes[offset] | (pattern & lowNibble));
        ++cx;
        ++offset;
      } else {
        high = cx;  // stop at once
      }
    }
    while (cx < high) {
      if (cx + 2 * wordBytes <= high && wordClear(&bytes[offset])) {
        fillWord(&bytes[offset], repeated(pattern));
        cx += 2 * wordBytes;
        offset += wordBytes;
        continue;
      }
      const uint8_t b = bytes[offset];
      if (b == 0 && cx + 1 < high) {
        // Both pixels clear: the pattern byte goes in whole.
        bytes[offset++] = pattern;
        cx += 2;
        continue;
      }
      if ((b & highNibble) != 0) break;
      bytes[offset] = static_cast<uint8_t>(b | (pattern & highNibble));
      ++cx;
      if (cx >= high || (b & lowNibble) != 0) break;
      bytes[offset] = static_cast<uint8_t>(bytes[offset] | (pattern & lowNibble));
      ++cx;
      ++offset;
    }
  }
  raster_.video().markChanged();
  return static_cast<uint16_t>(cx);
}

uint16_t PictureRenderer::fillRunLeft(uint8_t x, uint8_t y) {
  const RunBounds bounds = runBounds();
  const display::PixelLocation at = raster_.pixelAddress(x, y);
  uint8_t* bytes = videoBytes(at);
  if (!at.inView || bytes == nullptr || x < bounds.low || x >= bounds.high) return x;
  const uint8_t pattern = patternByte(y);
  const int low = bounds.low;
  int cx = x;
  // Signed, so that a step left of the row's first byte is a value and not a pointer.
  int offset = at.offset;
  if (at.maskIndex == 2) {
    while (cx - (wordBytes - 1) >= low && wordClear(&bytes[offset - (wordBytes - 1)])) {
      fillWord(&bytes[offset - (wordBytes - 1)], repeated(pattern));
      cx -= wordBytes;
      offset -= wordBytes;
    }
    while (cx >= low && bytes[offset] == 0) {
      bytes[offset--] = pattern;
      --cx;
    }
  } else {
    bool stopped = false;
    if (at.maskIndex == 0) {
      // Starting on a high nibble: finish that byte first.
      if ((bytes[offset] & highNibble) == 0) {
        bytes[offset] = static_cast<uint8_t>(bytes[offset] | (pattern & highNibble));
        --cx;
        --offset;
      } else {
        stopped = true;
      }
    }
    while (!stopped && cx >= low) {
      if (cx - (2 * wordBytes - 1) >= low && wordClear(&bytes[offset - (wordBytes - 1)])) {
        fillWord(&bytes[offset - (wordBytes - 1)], repeated(pattern));
        cx -= 2 * wordBytes;
        offset -= wordBytes;
        continue;
      }
      const uint8_t b = bytes[offset];
      if (b == 0 && cx - 1 >= low) {
        bytes[offset--] = pattern;
        cx -= 2;
        continue;
      }
      if ((b & lowNibble) != 0) break;
      bytes[offset] = static_cast<uint8_t>(b | (pattern & lowNibble));
      --cx;
      if (cx < low || (b & highNibble) != 0) break;
      bytes[offset] = static_cast<uint8_t>(bytes[offset] | (pattern & highNibble));
      --cx;
      --offset;
    }
  }
  raster_.video().markChanged();
  // Past x 0 the 16-bit x is 0xFFFF.
  return static_cast<uint16_t>(cx);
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
