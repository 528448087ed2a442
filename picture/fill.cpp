// The span flood fill: runs of clear pixels, each handed to the adapter as one stretch of
// video memory, and the rows above and below each run scanned depth first with an explicit
// stack of span records whose depth the stack reserve bounds.
//
// A picture holds many small fills, so what does not change within a fill (where video memory
// is, its layout, the view, the pattern bytes) is looked up once per fill, and what does not
// change within a row once per span; the pixels are read eight bytes at a time, and the one
// pixel that most often decides is tested first.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "picture/picture.h"

namespace tale::picture {

namespace {
constexpr uint16_t notFillable = 0xFFFF;

// The runs read video memory as 64-bit words, least significant byte first.
static_assert(std::endian::native == std::endian::little);

// A run going right reads whole words from a byte of its row: up to seven bytes past the
// row's end, which must still lie in video memory.
template <bool Pcjr>
constexpr bool wordsFromEveryRowFit(const pc::VideoLayout& layout) {
  for (uint16_t start : display::rowStarts<Pcjr>) {
    if (start + layout.rowBytes + 7 > layout.memoryBytes) return false;
  }
  return true;
}
static_assert(wordsFromEveryRowFit<false>(pc::cgaMode4.layout));
static_assert(wordsFromEveryRowFit<true>(pc::pcjrMode9.layout));

// The rare cases, kept out of the fill's loop so that it stays small: the row of a screen y
// beyond the raster, and the word of a leftward run that ends within video memory's first
// seven bytes (those before its start taken as clear).
[[gnu::cold, gnu::noinline]] uint16_t rowStartBeyond(bool pcjr, uint16_t screenY) {
  return display::rowStart(pcjr, screenY);
}
[[gnu::cold, gnu::noinline]] uint64_t wordAtStart(const uint8_t* bytes, int offset) {
  uint64_t word = 0;
  for (int i = 0; i <= offset; ++i) word |= uint64_t{bytes[i]} << (8 * (i + 7 - offset));
  return word;
}
}  // namespace

struct PictureRenderer::FillPlan {
  // One row of the fill's own y: whether it is in view, and where its pixels lie.
  struct Row {
    bool inView = false;
    int base = 0;  // the place (see RunLayout) of the fill's x 0
    uint8_t pattern = 0;
  };

  // The row on a layout of `Pixels` pixels to a byte, the one that pixelsPerByte names.
  template <int Pixels>
  Row row(int y) const {
    const auto screenY = static_cast<uint16_t>(y + originY);
    if (screenY >= limitY) return {};
    constexpr bool pcjr = Pixels == 1;
    const uint16_t start = screenY < display::rasterHeight ? display::rowStarts<pcjr>[screenY]
                                                           : rowStartBeyond(pcjr, screenY);
    return {true, start * Pixels + columnShift, patterns[y & 1]};
  }
  bool inBounds(int x) const { return x >= low && x < high; }

  pc::VideoAdapter* video = nullptr;
  // Null where the raster addresses memory that this adapter does not show (a raster set up
  // for another machine): nothing is then fillable.
  uint8_t* memory = nullptr;
  uint16_t segment = 0;
  int pixelsPerByte = 2;  // two on a CGA, the left one in the high nibble; one on a PCjr
  // The x range [low, high) of the fill's own coordinates that the runs may cover: in view and
  // below 160, so that a run's right end fits its byte and a run never leaves its row.
  int low = 0;
  int high = 0;
  int columnShift = 0;  // the screen column of the fill's x in range, less that x
  uint16_t originY = 0;
  uint16_t limitY = 0;
  // By the parity of the fill's own y: where patterns dither row pairs (RGB) the high byte
  // serves the odd rows.
  std::array<uint8_t, 2> patterns{};
};

PictureRenderer::FillPlan PictureRenderer::fillPlan() const {
  FillPlan plan;
  plan.video = &raster_.video();
  const display::PixelLocation origin = raster_.rawPixelAddress(0, 0);
  plan.segment = origin.segment;
  if (origin.segment == plan.video->segment()) plan.memory = plan.video->memory().data();
  plan.pixelsPerByte = origin.maskIndex == 2 ? 1 : 2;
  // The view in the fill's x is the one stretch where x + originX, wrapped to 16 bits, is
  // below 160. With the reader's origin of 0 it is x 0 to 159.
  const int first = static_cast<uint16_t>(-raster_.view.originX);  // the fill's x at column 0
  if (first < 0x100) {
    plan.low = first;
    plan.high = first + display::rasterWidth;
    plan.columnShift = -first;
  } else {
    // Only a stretch that wraps past 0xFFFF reaches the fill's bytes, from x 0.
    plan.high = first + display::rasterWidth - 0x10000;
    plan.columnShift = raster_.view.originX;
  }
  plan.high = std::min<int>(plan.high, display::rasterWidth);
  plan.originY = raster_.view.originY;
  plan.limitY = raster_.view.limitY;
  const uint16_t pattern = raster_.fillPattern;
  const auto even = static_cast<uint8_t>(pattern);
  plan.patterns = {even, raster_.profile().rowPairs ? static_cast<uint8_t>(pattern >> 8) : even};
  return plan;
}

namespace {

// A run over a row whose pixels sit `Pixels` to a byte, going `Step` (1 rightward, -1
// leftward); both are fixed at compile time, which keeps the many short runs of a picture
// cheap. A pixel is named by its place counted from the start of video memory: byte * Pixels
// + its place in the byte.
template <int Pixels, int Step>
struct RunLayout {
  static_assert(Pixels == 1 || Pixels == 2);
  static_assert(Step == 1 || Step == -1);
  static constexpr int shift = Pixels == 2 ? 1 : 0;

  static int byteOf(int place) { return place >> shift; }
  static int inByte(int place) { return place & (Pixels - 1); }
  static uint8_t mask(int place) {
    return Pixels == 1 ? display::pixelMasks[2] : display::pixelMasks[inByte(place)];
  }
  static bool pixelClear(const uint8_t* bytes, int place) {
    return (bytes[byteOf(place)] & mask(place)) == 0;
  }
  // The bits of the pixels from `place` to the end of its byte, and from its byte's start.
  static uint8_t maskFrom(int place) { return inByte(place) == 0 ? 0xFF : mask(place); }
  static uint8_t maskTo(int place) { return inByte(place) == Pixels - 1 ? 0xFF : mask(place); }

  // Pixels are read eight bytes at a time, `wordPixels` pixels of `unitBits` bits each.
  static constexpr int unitBits = 8 / Pixels;
  static constexpr int wordPixels = 8 * Pixels;
  static constexpr uint64_t lowUnits = ~uint64_t{0} / ((uint64_t{1} << unitBits) - 1);
  static constexpr uint64_t highUnits = lowUnits << (unitBits - 1);

  // The eight bytes that a run meets from byte `offset` on, as they lie in memory: going right
  // the eight from it, going left the eight that end at it, any before video memory's start
  // taken as clear.
  static uint64_t wordAt(const uint8_t* bytes, int offset) {
    uint64_t word = 0;
    if (Step > 0 || offset >= 7) {
      std::memcpy(&word, bytes + offset - (Step > 0 ? 0 : 7), sizeof word);
    } else {
      word = wordAtStart(bytes, offset);
    }
    return word;
  }
  // A word's pixels in the order that the run meets them, the first in the lowest bits: going
  // right a byte's left pixel (its high nibble) first, going left the bytes from the highest
  // address, a byte's right pixel (its low nibble) first.
  static uint64_t inMeetingOrder(uint64_t word) {
    if constexpr (Step < 0) {
      return __builtin_bswap64(word);
    } else if constexpr (Pixels == 2) {
      return ((word >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((word & 0x0F0F0F0F0F0F0F0FULL) << 4);
    } else {
      return word;
    }
  }
  // In the word from `first`'s byte, the bits of the pixel that a run from `first` meets before
  // it: on a CGA, the byte's other pixel when `first` is not the one the run meets first.
  // Computed without a branch: the pixels' parity is hard to foresee.
  static int leadPixels(int first) {
    if constexpr (Pixels == 1) return 0;
    return Step > 0 ? inByte(first) : 1 - inByte(first);
  }
  static uint64_t leadBits(int first) {
    constexpr uint64_t bits = Step > 0 ? 0xF0 : uint64_t{0x0F} << 56;
    return static_cast<uint64_t>(leadPixels(first)) * bits;
  }
  // The top bit of each clear pixel's bits, and no other.
  static uint64_t clearPixels(uint64_t word) {
    constexpr uint64_t lowBits = highUnits - lowUnits;
    return ~(((word & lowBits) + lowBits) | word) & highUnits;
  }

  // The clear pixels from `first` on, at most `room` (at least 1) of them, all in one row.
  static int clearRun(const uint8_t* bytes, int first, int room) {
    int offset = byteOf(first);
    const uint64_t lead = leadBits(first);
    uint64_t word = wordAt(bytes, offset) & ~lead;
    int count = -leadPixels(first);
    while (word == 0) {
      count += wordPixels;
      offset += 8 * Step;
      // A long run two words a step, while the second still starts in the room.
      while (count + wordPixels < room &&
             (wordAt(bytes, offset) | wordAt(bytes, offset + 8 * Step)) == 0) {
        count += 2 * wordPixels;
        offset += 16 * Step;
      }
      if (count >= room) return room;
      word = wordAt(bytes, offset);
    }
    return std::min(room, count + std::countr_zero(inMeetingOrder(word)) / unitBits);
  }

  // How far from `first` the first clear pixel is, among the `limit` pixels from `first` on;
  // -1 when none of them is clear.
  static int firstClear(const uint8_t* bytes, int first, int limit) requires(Step > 0) {
    int offset = byteOf(first);
    const uint64_t lead = leadBits(first);
    // The pixel met before `first` counts as set.
    uint64_t word = wordAt(bytes, offset) | lead;
    int count = -leadPixels(first);
    for (;;) {
      const uint64_t clear = clearPixels(word);
      if (clear != 0) {
        const int found = count + std::countr_zero(inMeetingOrder(clear)) / unitBits;
        return found < limit ? found : -1;
      }
      count += wordPixels;
      if (count >= limit) return -1;
      offset += 8;
      word = wordAt(bytes, offset);
    }
  }

  // Writes the run of `count` pixels from `first` on into its row, as the adapter's writeRun
  // would: the pattern into the run's pixels, the other pixels of its end bytes kept.
  static void write(uint8_t* bytes, int first, int count, uint8_t pattern) {
    const int low = Step > 0 ? first : first - (count - 1);
    const int high = Step > 0 ? first + (count - 1) : first;
    uint8_t* from = bytes + byteOf(low);
    uint8_t* to = bytes + byteOf(high);
    auto put = [pattern](uint8_t& cell, uint8_t mask) {
      cell = static_cast<uint8_t>((cell & ~mask) | (pattern & mask));
    };
    if (from == to) {
      put(*from, static_cast<uint8_t>(maskFrom(low) & maskTo(high)));
    } else {
      put(*from, maskFrom(low));
      pc::fillBytes(from + 1, static_cast<size_t>(to - from - 1), pattern);
      put(*to, maskTo(high));
    }
  }
};

// Fills the run from the fill's x, in bounds, along the row whose fill x 0 is at place `base`,
// going `Step`; gives the run's length. Every pixel that a run reaches lies in view, and so in
// the row of the start pixel: the run's bytes stay inside video memory, one stretch of it that
// the adapter writes at once.
template <int Pixels, int Step>
int fillRunFrom(const auto& plan, int base, uint8_t pattern, int x) {
  using Layout = RunLayout<Pixels, Step>;
  const int room = Step > 0 ? plan.high - x : x - plan.low + 1;
  const int first = base + x;
  const int count = Layout::clearRun(plan.memory, first, room);
  if (count > 0) {
    Layout::write(plan.memory, first, count, pattern);
    plan.video->noteChanges(1);
  }
  return count;
}

// The first x in [from, to) whose pixel in the row is clear; -1 when there is none.
template <int Pixels>
[[gnu::always_inline]] inline int firstClear(const uint8_t* bytes, int base, int from, int to) {
  if (from >= to) return -1;
  // Mostly the first pixel looked at is clear: the pixel below or above the start of a run.
  if (RunLayout<Pixels, 1>::pixelClear(bytes, base + from)) return from;
  const int found = RunLayout<Pixels, 1>::firstClear(bytes, base + from, to - from);
  return found < 0 ? -1 : from + found;
}

// Where a child of `span` starts in the row `childY` of the plan, looking from `cursor` on and
// moving the cursor past what it looked at: the x of the row's first clear pixel there, with
// the row in `childRow`; -1 when there is none. A span found below its parent skips the
// parent's run [parentLeft, parentRight) in the row above (and one found above, below):
// `skipFor` is the relation that skips.
template <int Pixels>
[[gnu::always_inline]] inline int childOf(const auto& plan, const SpanRecord& span, int parentLeft,
                                          int parentRight, uint8_t& cursor, int childY,
                                          uint8_t skipFor, auto& childRow) {
  const int from = cursor;
  const int to = span.right;
  if (from >= to) return -1;
  cursor = span.right;
  // What lies before the parent's run, then what lies after it.
  int firstEnd = to;
  int secondFrom = to;
  if (span.relation == skipFor && from < parentRight) {
    firstEnd = std::min<int>(to, parentLeft);
    secondFrom = parentRight;
  }
  if (from >= firstEnd && secondFrom >= to) return -1;
  childRow = plan.template row<Pixels>(childY);
  if (!childRow.inView) return -1;
  int found = firstClear<Pixels>(plan.memory, childRow.base, from, firstEnd);
  if (found < 0) found = firstClear<Pixels>(plan.memory, childRow.base, secondFrom, to);
  if (found >= 0) cursor = static_cast<uint8_t>(found + 1);
  return found;
}

}  // namespace

uint16_t PictureRenderer::fillPixelTest(uint8_t x, uint8_t y) const {
  if (depth_ >= capacity_) return notFillable;
  const FillPlan plan = fillPlan();
  if (plan.memory == nullptr || !plan.inBounds(x)) return notFillable;
  if (plan.pixelsPerByte == 1) {
    const FillPlan::Row row = plan.row<1>(y);
    return row.inView ? plan.memory[row.base + x] : notFillable;
  }
  const FillPlan::Row row = plan.row<2>(y);
  if (!row.inView) return notFillable;
  const int place = row.base + x;
  return plan.memory[place >> 1] & display::pixelMasks[place & 1];
}

uint16_t PictureRenderer::fillRun(uint8_t x, uint8_t y, int step) {
  const FillPlan plan = fillPlan();
  if (plan.memory == nullptr || !plan.inBounds(x)) return x;
  auto run = [&]<int Pixels>() -> uint16_t {
    const FillPlan::Row row = plan.row<Pixels>(y);
    if (!row.inView) return x;
    const int count = step > 0 ? fillRunFrom<Pixels, 1>(plan, row.base, row.pattern, x)
                               : fillRunFrom<Pixels, -1>(plan, row.base, row.pattern, x);
    // Past x 0 the 16-bit x is 0xFFFF.
    return static_cast<uint16_t>(x + step * count);
  };
  return plan.pixelsPerByte == 1 ? run.operator()<1>() : run.operator()<2>();
}

uint16_t PictureRenderer::fillRunRight(uint8_t x, uint8_t y) {
  return fillRun(x, y, 1);
}

uint16_t PictureRenderer::fillRunLeft(uint8_t x, uint8_t y) {
  return fillRun(x, y, -1);
}

// The plan, the span on top of the stack, its parent's run and the stack's depth and counts
// live in locals while the fill runs: the runs write video memory through byte pointers, which
// would make the compiler read every member and every record again after each run. The stack
// in memory holds the spans below the top, each as it was when its child started.
template <int Pixels>
void PictureRenderer::fillRegion(const FillPlan& fillPlan, uint8_t seedX, uint8_t seedY) {
  using Right = RunLayout<Pixels, 1>;
  using Left = RunLayout<Pixels, -1>;
  const FillPlan plan = fillPlan;
  // The span to start next: from the clear pixel `x` of row `y`, which is in view.
  int x = seedX;
  int y = seedY;
  FillPlan::Row row = plan.row<Pixels>(y);
  uint8_t relation = relation::seed;
  if (!row.inView || !plan.inBounds(x) || !Right::pixelClear(plan.memory, row.base + x)) return;

  uint8_t* const memory = plan.memory;
  SpanRecord* const stack = spans_.data();
  const size_t capacity = capacity_;
  SpanObserver* const observer = observer_;
  size_t depth = 0;
  size_t deepest = 0;
  size_t startedCount = 0;
  SpanRecord top;      // stack[depth - 1]
  int parentLeft = 0;  // the run of stack[depth - 2], when there is one
  int parentRight = 0;
  // Takes the span in `top`, its run filled, as started: on the stack, counted and told.
  auto started = [&] {
    top.aboveCursor = top.left;
    top.belowCursor = top.left;
    ++depth;
    deepest = std::max(deepest, depth);
    ++startedCount;
    if (observer != nullptr) {
      deepest_ = deepest;
      started_ = startedCount;
      const SpanRecord span = top;
      observer->spanStarted(span, depth);
    }
  };

  for (;;) {
    // The span's run: the clear pixels from x rightward and from x - 1 leftward, written at
    // once. A seed at x 0 has no left run (its x 255 is out of view), which leaves `left` 0.
    const int first = row.base + x;
    const int right = x + Right::clearRun(memory, first, plan.high - x);
    // Mostly a child starts at the left end of its run, where the pixel before it is set.
    int left = x;
    if (x > plan.low && Left::pixelClear(memory, first - 1)) {
      left -= Left::clearRun(memory, first - 1, x - plan.low);
    }
    Right::write(memory, row.base + left, right - left, row.pattern);

    if (depth > 0) {
      stack[depth - 1] = top;
      parentLeft = top.left;
      parentRight = top.right;
    }
    top.relation = relation;
    top.y = static_cast<uint8_t>(y);
    top.left = static_cast<uint8_t>(left);
    top.right = static_cast<uint8_t>(right);
    started();

    // A span whose run is its parent's has nothing on the parent's side, and mostly its child
    // on the other side starts at its left end, where the pixel before it is set, with the same
    // run: a stack of such rows, the inside of a box, is taken here a row at a time, as the
    // search below would find and start each of them.
    if (top.relation != relation::seed && top.left == parentLeft && top.right == parentRight) {
      const bool up = top.relation == relation::above;
      const int left = top.left;
      const int right = top.right;
      const bool leftBounded = left > plan.low;
      while (depth < capacity) {
        const int childY = (top.y + (up ? -1 : 1)) & 0xFF;
        const FillPlan::Row next = plan.row<Pixels>(childY);
        if (!next.inView) break;
        const int first = next.base + left;
        if (!Right::pixelClear(memory, first)) break;
        if (leftBounded && Left::pixelClear(memory, first - 1)) break;
        if (left + Right::clearRun(memory, first, plan.high - left) != right) break;
        Right::write(memory, first, right - left, next.pattern);
        // The parent as the search leaves it: past the child's start on the child's side, and
        // done on the other (going down, the side above is looked at first).
        if (up) {
          top.aboveCursor = static_cast<uint8_t>(left + 1);
        } else {
          top.aboveCursor = top.right;
          top.belowCursor = static_cast<uint8_t>(left + 1);
        }
        stack[depth - 1] = top;
        top.y = static_cast<uint8_t>(childY);
        started();
      }
    }

    // The next span to start: the first child of the span on top of the stack. A span without
    // one is finished, and its parent resumes at its right end, the pixel that stopped its
    // run, so that it never tests the pixels just filled.
    for (;;) {
      // A full stack takes no child.
      if (depth < capacity) {
        y = (top.y - 1) & 0xFF;
        relation = relation::above;
        x = childOf<Pixels>(plan, top, parentLeft, parentRight, top.aboveCursor, y, relation::below,
                            row);
        if (x < 0) {
          y = (top.y + 1) & 0xFF;
          relation = relation::below;
          x = childOf<Pixels>(plan, top, parentLeft, parentRight, top.belowCursor, y,
                              relation::above, row);
        }
        if (x >= 0) break;
      }
      --depth;
      if (depth == 0) {
        deepest_ = deepest;
        started_ = startedCount;
        // One change a run, as the adapter counts each run it writes.
        plan.video->noteChanges(startedCount);
        return;
      }
      // Spans that have nothing left to look at, as a stack of rows with one run has once the
      // row at its end is finished, are finished in turn without the search.
      auto sideDone = [&](int from, uint8_t skipFor) {
        return from >= top.right ||
               (top.relation == skipFor && from < parentRight &&
                from >= std::min<int>(top.right, parentLeft) && parentRight >= top.right);
      };
      for (;;) {
        const SpanRecord finished = top;
        top = stack[depth - 1];
        if (finished.relation == relation::below) {
          top.belowCursor = finished.right;
        } else {
          top.aboveCursor = finished.right;
        }
        if (depth == 1) break;
        parentLeft = stack[depth - 2].left;
        parentRight = stack[depth - 2].right;
        if (!sideDone(top.aboveCursor, relation::below) ||
            !sideDone(top.belowCursor, relation::above))
          break;
        --depth;
      }
    }
  }
}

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

void PictureRenderer::floodFill(uint16_t x, uint16_t y, runtime::FillContext context) {
  depth_ = 0;
  deepest_ = 0;
  started_ = 0;
  capacity_ = spanCapacity(context);
  // No room even for the seed span, or a colour without pattern: nothing to fill.
  if (capacity_ == 0 || raster_.fillPattern == 0) return;
  const FillPlan plan = fillPlan();
  if (plan.memory == nullptr) return;
  const auto seedX = static_cast<uint8_t>(x);
  const auto seedY = static_cast<uint8_t>(y);
  if (plan.pixelsPerByte == 1) {
    fillRegion<1>(plan, seedX, seedY);
  } else {
    fillRegion<2>(plan, seedX, seedY);
  }
}

}  // namespace tale::picture
