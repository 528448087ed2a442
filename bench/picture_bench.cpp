// Speed of the picture renderer: the full-frame fill of a story page, a picture of many small
// fills, ellipses and lines, on each display kind; and a count of heap allocations made
// inside drawPicture, which must be none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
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
  std::vector<uint8_t> picture(tale::picture::framePicture.begin(),
                               tale::picture::framePicture.end() - 1);
  picture.insert(picture.end(), {command::fill, 0x01, 80, 60, command::end});
  drawEachIteration(state, bench, picture);
  state.SetItemsProcessed(state.iterations() * frameInside);
  setLabel(state);
}
BENCHMARK(BM_FramePictureAndFill)->DenseRange(0, lastProfile);

// The fill alone, from (80, 60) inside the frame: items are the logical pixels filled.
void BM_FrameFill(benchmark::State& state) {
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
BENCHMARK(BM_FrameFill)->DenseRange(0, lastProfile);

// A grid of 8 by 6 small boxes, each filled from its own seed by one fill command.
void BM_ManySmallFills(benchmark::State& state) {
  Bench bench(kindOf(state));
  std::vector<uint8_t> picture = {command::rectangles};
  std::vector<uint8_t> seeds = {command::fill, 0x02};
  for (uint8_t row = 0; row < 6; ++row) {
    for (uint8_t column = 0; column < 8; ++column) {
      auto x = static_cast<uint8_t>(2 + column * 19);
      auto y = static_cast<uint8_t>(2 + row * 22);
      picture.insert(picture.end(), {x, y, 16, 19});
      seeds.insert(seeds.end(), {static_cast<uint8_t>(x + 8), static_cast<uint8_t>(y + 9)});
    }
  }
  picture.insert(picture.end(), seeds.begin(), seeds.end());
  picture.push_back(command::end);
  drawEachIteration(state, bench, picture);
  state.SetItemsProcessed(state.iterations() * 48 * 15 * 18);
  setLabel(state);
}
BENCHMARK(BM_ManySmallFills)->DenseRange(0, lastProfile);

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

}  // namespace
