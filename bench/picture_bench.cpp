// Speed of the picture renderer: the full-frame fill of a story page, a picture of many small
// fills, ellipses and lines, on each display kind; a count of heap allocations made inside
// drawPicture, which must be none; and, for scale, plain drawing over one byte a pixel: a
// scanline fill on the same regions, Bresenham's lines and the midpoint ellipse.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "display/raster.h"
#include "pc/machine.h"
#include "picture/picture.h"

// GCC takes the replaced operator delete's free() for a mismatch with new once it inlines it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
// Counts every allocation of the benchmark binary, so that a benchmark can tell whether the
// code it measures allocated. Instrumentation of this program only.
std::atomic<size_t> allocations{0};
}  // namespace

void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}

namespace {

using tale::display::DisplayKind;
using tale::display::Raster;
using tale::picture::PictureRenderer;
namespace command = tale::picture::command;
using tale::runtime::FillContext;

struct Bench {
  explicit Bench(DisplayKind kind)
      : machine(tale::display::machineConfigFor(tale::display::displayProfile(kind))),
        raster(machine),
        renderer(raster, tale::runtime::defaultReserveSize) {
    tale::display::setUpDisplay(raster, tale::display::displayProfile(kind));
    raster.setPictureOrigin(0, 0);
    raster.setPictureClip(136);
  }
  void clear() {
    auto memory = machine.video.memory();
    std::memset(memory.data(), 0, memory.size());
  }
  tale::pc::Machine machine;
  Raster raster;
  PictureRenderer renderer;
};

// Each benchmark runs once for every display profile, by its row number.
constexpr int64_t lastProfile = tale::display::displayProfiles.size() - 1;

const tale::display::DisplayProfile& profileOf(const benchmark::State& state) {
  return tale::display::displayProfiles.at(static_cast<size_t>(state.range(0)));
}

DisplayKind kindOf(const benchmark::State& state) {
  return profileOf(state).kind;
}

void setLabel(benchmark::State& state) {
  state.SetLabel(std::string(profileOf(state).word));
}

// The pixels inside the frame: x 1 to 158 of rows 1 to 134.
constexpr int64_t frameInside = 158 * 134;

// Draws `picture` on a clear story page at every iteration, counting the allocations made
// while drawing: there should be none.
void drawEachIteration(benchmark::State& state, Bench& bench, const std::vector<uint8_t>& picture) {
  size_t allocated = 0;
  for (auto _ : state) {
    bench.clear();
    size_t before = allocations.load(std::memory_order_relaxed);
    benchmark::DoNotOptimize(bench.renderer.drawPicture(picture, FillContext::storyPicture));
    allocated += allocations.load(std::memory_order_relaxed) - before;
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_picture"] =
      benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(state.iterations()));
}

// The frame and its fill as one picture, drawn on a clear story page: what a page costs.
void BM_FramePictureAndFill(benchmark::State& state) {
  Bench bench(kindOf(state));
  // Built in place: g++ 12 at -O3 takes an insert into the copied frame for a read past it.
  std::vector<uint8_t> picture;
  picture.reserve(tale::picture::framePicture.size() + 4);
  for (size_t i = 0; i + 1 < tale::picture::framePicture.size(); ++i)
    picture.push_back(tale::picture::framePicture[i]);
  for (uint8_t byte : {command::fill, uint8_t{0x01}, uint8_t{80}, uint8_t{60}, command::end})
    picture.push_back(byte);
  drawEachIteration(state, bench, picture);
  state.SetItemsProcessed(state.iterations() * frameInside);
  setLabel(state);
}
BENCHMARK(BM_FramePictureAndFill)->DenseRange(0, lastProfile);

// The fill alone, from (80, 60) inside the frame: items are the logical pixels filled.
void BM_FillFrame(benchmark::State& state) {
  Bench bench(kindOf(state));
  bench.renderer.drawPicture(tale::picture::framePicture, FillContext::storyPicture);
  auto memory = bench.machine.video.memory();
  const std::vector<uint8_t> framed(memory.begin(), memory.end());
  bench.raster.selectFillColour(1);
  for (auto _ : state) {
    std::memcpy(memory.data(), framed.data(), framed.size());
    bench.renderer.floodFill(80, 60, FillContext::storyPicture);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frameInside);
  setLabel(state);
}
BENCHMARK(BM_FillFrame)->DenseRange(0, lastProfile);

// A grid of 8 by 6 boxes of 15 x 18 clear pixels inside, with a seed in each.
struct SmallBoxes {
  SmallBoxes() {
    outlines.push_back(command::rectangles);
    for (uint8_t row = 0; row < 6; ++row) {
      for (uint8_t column = 0; column < 8; ++column) {
        auto x = static_cast<uint8_t>(2 + column * 19);
        auto y = static_cast<uint8_t>(2 + row * 22);
        outlines.insert(outlines.end(), {x, y, 16, 19});
        seeds.insert(seeds.end(), {static_cast<uint8_t>(x + 8), static_cast<uint8_t>(y + 9)});
      }
    }
  }
  // The picture of the outlines and, when asked, one fill command from every seed.
  std::vector<uint8_t> picture(bool filled) const {
    std::vector<uint8_t> bytes = outlines;
    if (filled) {
      bytes.insert(bytes.end(), {command::fill, 0x02});
      bytes.insert(bytes.end(), seeds.begin(), seeds.end());
    }
    bytes.push_back(command::end);
    return bytes;
  }
  static constexpr int64_t pixels = int64_t{48} * 15 * 18;
  std::vector<uint8_t> outlines;
  std::vector<uint8_t> seeds;  // x, y pairs
};

// The boxes drawn and filled as one picture, on a clear story page.
void BM_ManySmallFills(benchmark::State& state) {
  Bench bench(kindOf(state));
  drawEachIteration(state, bench, SmallBoxes().picture(true));
  state.SetItemsProcessed(state.iterations() * SmallBoxes::pixels);
  setLabel(state);
}
BENCHMARK(BM_ManySmallFills)->DenseRange(0, lastProfile);

// The boxes' outlines alone, on a clear story page.
void BM_SmallBoxOutlines(benchmark::State& state) {
  Bench bench(kindOf(state));
  drawEachIteration(state, bench, SmallBoxes().picture(false));
  setLabel(state);
}
BENCHMARK(BM_SmallBoxOutlines)->DenseRange(0, lastProfile);

// The 48 fills alone, over the outlines drawn once.
void BM_FillSmallBoxes(benchmark::State& state) {
  Bench bench(kindOf(state));
  const SmallBoxes boxes;
  bench.renderer.drawPicture(boxes.picture(false), FillContext::storyPicture);
  auto memory = bench.machine.video.memory();
  const std::vector<uint8_t> outlined(memory.begin(), memory.end());
  bench.raster.selectFillColour(2);
  for (auto _ : state) {
    std::memcpy(memory.data(), outlined.data(), outlined.size());
    for (size_t i = 0; i < boxes.seeds.size(); i += 2)
      bench.renderer.floodFill(boxes.seeds[i], boxes.seeds[i + 1], FillContext::storyPicture);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * SmallBoxes::pixels);
  setLabel(state);
}
BENCHMARK(BM_FillSmallBoxes)->DenseRange(0, lastProfile);

// The yardstick: a plain scanline flood fill with an explicit stack over one byte a pixel, as
// a programmer would first write it, on the regions that the renderer's outlines leave.
constexpr int referenceWidth = tale::display::rasterWidth;
constexpr int referenceHeight = 136;
using ReferenceGrid = std::vector<uint8_t>;  // 0 clear, 1 set; rows of referenceWidth

// The picture's outlines read back from the first display's video memory, one byte a pixel.
ReferenceGrid referenceGrid(std::span<const uint8_t> outlines) {
  Bench bench(DisplayKind::composite);
  bench.renderer.drawPicture(outlines, FillContext::storyPicture);
  ReferenceGrid grid(referenceWidth * referenceHeight);
  for (int y = 0; y < referenceHeight; ++y) {
    for (int x = 0; x < referenceWidth; ++x) {
      auto at = bench.raster.pixelAddress(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
      bool set = (bench.raster.readVideo(at) & tale::display::pixelMasks[at.maskIndex]) != 0;
      grid[static_cast<size_t>(y * referenceWidth + x)] = set ? 1 : 0;
    }
  }
  return grid;
}

struct Seed {
  int x;
  int y;
};

void referenceFill(uint8_t* grid, int x, int y, uint8_t colour, std::vector<Seed>& stack) {
  stack.clear();
  stack.push_back({x, y});
  while (!stack.empty()) {
    Seed s = stack.back();
    stack.pop_back();
    uint8_t* row = grid + s.y * referenceWidth;
    if (row[s.x] != 0) continue;
    int left = s.x;
    while (left > 0 && row[left - 1] == 0) --left;
    int right = s.x;
    while (right < referenceWidth - 1 && row[right + 1] == 0) ++right;
    std::memset(row + left, colour, static_cast<size_t>(right - left + 1));
    for (int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= referenceHeight) continue;
      const uint8_t* next = grid + ny * referenceWidth;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        bool clear = next[px] == 0;
        if (clear && !inRun) stack.push_back({px, ny});
        inRun = clear;
      }
    }
  }
}

void runReference(benchmark::State& state, const ReferenceGrid& start,
                  std::span<const uint8_t> seeds, int64_t pixels) {
  ReferenceGrid grid = start;
  std::vector<Seed> stack;
  stack.reserve(start.size());
  for (size_t i = 0; i + 1 < seeds.size(); i += 2)
    referenceFill(grid.data(), seeds[i], seeds[i + 1], 2, stack);
  if (std::count(grid.begin(), grid.end(), 2) != pixels) {
    state.SkipWithError("the reference fill misses the regions");
    return;
  }
  for (auto _ : state) {
    std::memcpy(grid.data(), start.data(), start.size());
    for (size_t i = 0; i + 1 < seeds.size(); i += 2)
      referenceFill(grid.data(), seeds[i], seeds[i + 1], 2, stack);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

void BM_FillReferenceFrame(benchmark::State& state) {
  const std::vector<uint8_t> seed = {80, 60};
  runReference(state, referenceGrid(tale::picture::framePicture), seed, frameInside);
}
BENCHMARK(BM_FillReferenceFrame);

void BM_FillReferenceSmallBoxes(benchmark::State& state) {
  const SmallBoxes boxes;
  runReference(state, referenceGrid(boxes.picture(false)), boxes.seeds, SmallBoxes::pixels);
}
BENCHMARK(BM_FillReferenceSmallBoxes);

// The outline yardsticks, as plainly written: Bresenham's line and the midpoint ellipse, each
// pixel a byte set in the grid when it lies on it.
void referencePlot(uint8_t* grid, int x, int y) {
  if (x >= 0 && x < referenceWidth && y >= 0 && y < referenceHeight)
    grid[y * referenceWidth + x] = 1;
}

void referenceLine(uint8_t* grid, int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    referencePlot(grid, x0, y0);
    if (x0 == x1 && y0 == y1) return;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x0 += sx;
    }
    if (doubled <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void referenceEllipse(uint8_t* grid, int cx, int cy, int rx, int ry) {
  auto plot4 = [&](int x, int y) {
    referencePlot(grid, cx + x, cy + y);
    referencePlot(grid, cx - x, cy + y);
    referencePlot(grid, cx + x, cy - y);
    referencePlot(grid, cx - x, cy - y);
  };
  const int64_t rx2 = int64_t{rx} * rx;
  const int64_t ry2 = int64_t{ry} * ry;
  int x = 0;
  int y = ry;
  // The region where the outline is flatter than 45 degrees, stepping x; then the steep one,
  // stepping y. The decision values are scaled by 4 to stay whole.
  int64_t decision = 4 * ry2 - 4 * rx2 * ry + rx2;
  while (ry2 * x <= rx2 * y) {
    plot4(x, y);
    if (decision >= 0) {
      decision -= 8 * rx2 * (y - 1);
      --y;
    }
    decision += 4 * ry2 * (2 * x + 3);
    ++x;
  }
  decision = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
  while (y >= 0) {
    plot4(x, y);
    if (decision <= 0) {
      decision += 8 * ry2 * (x + 1);
      ++x;
    }
    decision -= 4 * rx2 * (2 * y - 3);
    --y;
  }
}

void referenceBoxes(uint8_t* grid, const SmallBoxes& boxes) {
  // The rectangles command's groups: corner and size, four bytes each, after the command.
  for (size_t i = 1; i + 3 < boxes.outlines.size(); i += 4) {
    const int x = boxes.outlines[i];
    const int y = boxes.outlines[i + 1];
    const int right = x + boxes.outlines[i + 2];
    const int bottom = y + boxes.outlines[i + 3];
    referenceLine(grid, x, y, right, y);
    referenceLine(grid, x, y, x, bottom);
    referenceLine(grid, x, bottom, right, bottom);
    referenceLine(grid, right, y, right, bottom);
  }
}

// The boxes' outlines on a clear grid: the same pixels as the renderer's.
void BM_OutlineReferenceSmallBoxes(benchmark::State& state) {
  const SmallBoxes boxes;
  ReferenceGrid grid(referenceWidth * referenceHeight);
  referenceBoxes(grid.data(), boxes);
  if (grid != referenceGrid(boxes.picture(false))) {
    state.SkipWithError("the reference outlines differ from the renderer's");
    return;
  }
  for (auto _ : state) {
    std::memset(grid.data(), 0, grid.size());
    referenceBoxes(grid.data(), boxes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OutlineReferenceSmallBoxes);

// The whole small picture as BM_ManySmallFills draws it: a clear grid, the outlines, the fills.
void BM_SmallPictureReference(benchmark::State& state) {
  const SmallBoxes boxes;
  ReferenceGrid grid(referenceWidth * referenceHeight);
  std::vector<Seed> stack;
  stack.reserve(grid.size());
  for (auto _ : state) {
    std::memset(grid.data(), 0, grid.size());
    referenceBoxes(grid.data(), boxes);
    for (size_t i = 0; i + 1 < boxes.seeds.size(); i += 2)
      referenceFill(grid.data(), boxes.seeds[i], boxes.seeds[i + 1], 2, stack);
    benchmark::ClobberMemory();
  }
  if (std::count(grid.begin(), grid.end(), 2) != SmallBoxes::pixels)
    state.SkipWithError("the reference picture misses the regions");
  state.SetItemsProcessed(state.iterations() * SmallBoxes::pixels);
}
BENCHMARK(BM_SmallPictureReference);

void BM_ThousandEllipses(benchmark::State& state) {
  Bench bench(kindOf(state));
  for (auto _ : state) {
    for (uint16_t i = 0; i < 1000; ++i) {
      bench.renderer.drawEllipse(
          static_cast<uint16_t>(20 + i % 120), static_cast<uint16_t>(10 + i % 110),
          static_cast<uint16_t>(5 + i % 60), static_cast<uint16_t>(3 + i % 45));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  setLabel(state);
}
BENCHMARK(BM_ThousandEllipses)->DenseRange(0, lastProfile);

void BM_EllipseReference(benchmark::State& state) {
  ReferenceGrid grid(referenceWidth * referenceHeight);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i)
      referenceEllipse(grid.data(), 20 + i % 120, 10 + i % 110, 5 + i % 60, 3 + i % 45);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_EllipseReference);

void BM_TenThousandLines(benchmark::State& state) {
  Bench bench(kindOf(state));
  for (auto _ : state) {
    for (int16_t i = 0; i < 10000; ++i) {
      bench.renderer.drawLine(static_cast<int16_t>(i % 160), static_cast<int16_t>(i % 136),
                              static_cast<int16_t>((i * 7) % 160),
                              static_cast<int16_t>((i * 3) % 136));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  setLabel(state);
}
BENCHMARK(BM_TenThousandLines)->DenseRange(0, lastProfile);

void BM_LineReference(benchmark::State& state) {
  ReferenceGrid grid(referenceWidth * referenceHeight);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i)
      referenceLine(grid.data(), i % 160, i % 136, (i * 7) % 160, (i * 3) % 136);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LineReference);

}  // namespace
