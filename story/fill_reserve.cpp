#include "story/fill_reserve.h"

#include <algorithm>
#include <optional>

#include "picture/picture.h"
#include "story/picture_render.h"

namespace tale::story {

namespace {

// The largest reserve, whose span stack holds more spans than a picture area has runs.
constexpr uint16_t roomForAnyFill = 0xFFFF;

struct Seed {
  size_t offset;
  uint8_t x;
  uint8_t y;
};

// The seeds of the picture's fills, in the order that the interpreter reaches them.
std::vector<Seed> fillSeeds(std::span<const uint8_t> picture) {
  std::vector<Seed> seeds;
  for (const PictureItem& item : splitPicture(picture)) {
    if (!item.is(picture::command::fill)) continue;
    for (size_t at = item.offset + 2; at + 1 < item.offset + item.size; at += 2) {
      seeds.push_back({at, picture[at], picture[at + 1]});
    }
  }
  return seeds;
}

// Watches the fills as they draw: the runs of each, and whether its stack filled up. When it
// did, the fill is drawn again from the screen as it was before it, with room for every span,
// to see what the full stack left out. A fill's end is seen when the next one begins (its first
// run then already drawn) or when the picture is done.
class FillWatch final : public picture::SpanObserver {
 public:
  FillWatch(PictureScreen& screen, display::DisplayKind display, std::vector<Seed> seeds,
            size_t room, runtime::FillContext context)
      : screen_(screen),
        display_(display),
        seeds_(std::move(seeds)),
        room_(room),
        context_(context) {}

  void spanStarted(const picture::SpanRecord& span, size_t depth) override {
    if (span.relation == picture::relation::seed) {
      finishFill(&span);
      startFill(span);
    }
    if (fill_) {
      fill_->runs.push_back(span);
      if (depth >= room_) fill_->full = true;
    }
  }

  std::vector<ShortFill> finish() {
    finishFill(nullptr);
    return std::move(found_);
  }

 private:
  struct Fill {
    Seed seed;
    uint16_t pattern = 0;
    std::vector<picture::SpanRecord> runs;
    bool full = false;
  };

  // The seed that started this span: the next one whose pixel the run covers. A seed on a set
  // pixel starts no fill, and no later run can cover a pixel that is set.
  void startFill(const picture::SpanRecord& span) {
    fill_.reset();
    while (next_ < seeds_.size()) {
      const Seed& seed = seeds_[next_++];
      if (seed.y == span.y && seed.x >= span.left && seed.x < span.right) {
        fill_ = Fill{seed, screen_.raster.fillPattern, {}, false};
        return;
      }
    }
  }

  void clearRun(std::span<uint8_t> memory, const picture::SpanRecord& run) const {
    for (int x = run.left; x < run.right; ++x) {
      const display::PixelLocation at =
          screen_.raster.pixelAddress(static_cast<uint16_t>(x), run.y);
      if (at.inView) memory[at.offset] &= static_cast<uint8_t>(~display::pixelMasks[at.maskIndex]);
    }
  }

  void finishFill(const picture::SpanRecord* nextRun) {
    if (!fill_ || !fill_->full) return;
    const std::span<const uint8_t> now = screen_.machine.video.memory();
    std::vector<uint8_t> after(now.begin(), now.end());
    if (nextRun != nullptr) clearRun(after, *nextRun);
    PictureScreen again(display_, screen_.raster.view.limitY);
    std::span<uint8_t> before = again.machine.video.memory();
    std::copy(after.begin(), after.end(), before.begin());
    for (const picture::SpanRecord& run : fill_->runs) clearRun(before, run);
    again.raster.fillPattern = fill_->pattern;
    picture::PictureRenderer roomy(again.raster, roomForAnyFill);
    roomy.floodFill(fill_->seed.x, fill_->seed.y, context_);
    const size_t left = pixelsDiffering(after, again);
    if (left > 0) found_.push_back({fill_->seed.offset, left, room_});
  }

  // The pixels of the picture view that differ between the memory and the screen.
  size_t pixelsDiffering(std::span<const uint8_t> memory, const PictureScreen& other) const {
    size_t count = 0;
    const std::span<const uint8_t> theirs = other.machine.video.memory();
    for (uint16_t y = 0; y < screen_.raster.view.limitY; ++y) {
      for (uint16_t x = 0; x < display::rasterWidth; ++x) {
        const display::PixelLocation at = screen_.raster.pixelAddress(x, y);
        const uint8_t mask = display::pixelMasks[at.maskIndex];
        if (at.inView && (memory[at.offset] & mask) != (theirs[at.offset] & mask)) ++count;
      }
    }
    return count;
  }

  PictureScreen& screen_;
  display::DisplayKind display_;
  std::vector<Seed> seeds_;
  size_t next_ = 0;
  size_t room_;
  runtime::FillContext context_;
  std::optional<Fill> fill_;
  std::vector<ShortFill> found_;
};

}  // namespace

std::vector<ShortFill> shortFills(std::span<const uint8_t> picture, display::DisplayKind display,
                                  runtime::FillContext context, uint16_t reserveSize) {
  const PictureBuffer loaded = loadPictureBuffer(picture);
  std::vector<Seed> seeds = fillSeeds(loaded);
  if (seeds.empty()) return {};
  PictureScreen screen(display, pictureAreaHeight);
  picture::PictureRenderer renderer(screen.raster, reserveSize);
  renderer.drawPicture(picture::framePicture, context);
  FillWatch watch(screen, display, std::move(seeds), renderer.spanCapacity(context), context);
  renderer.setSpanObserver(&watch);
  renderer.drawPicture(loaded, context);
  return watch.finish();
}

}  // namespace tale::story
