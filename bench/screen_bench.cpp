// Speed of the screen image: one whole frame of each display kind, at the raw 640 x 200 size,
// from a renderer and an image that are reused as a front end reuses them; and, for scale, a
// straightforward per-dot table lookup of the same composite frame and a copy of the frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "display/raster.h"
#include "pc/machine.h"
#include "screen/frame_geometry.h"
#include "screen/screen_image.h"

namespace tale::screen {
namespace {

// A machine of the display kind with random video memory.
struct RandomScreen {
  explicit RandomScreen(display::DisplayKind kind)
      : machine(display::machineConfigFor(display::displayProfile(kind))), raster(machine) {
    display::setUpDisplay(raster, display::displayProfile(kind));
    std::mt19937 random(1);
    for (uint8_t& byte : machine.video.memory()) byte = static_cast<uint8_t>(random());
  }
  pc::Machine machine;
  display::Raster raster;
};

void renderFrames(benchmark::State& state, display::DisplayKind kind, CompositeMode mode,
                  bool aspect) {
  RandomScreen screen(kind);
  ScreenOptions options;
  options.composite = mode;
  options.aspect = aspect;
  ScreenRenderer renderer;
  Image image;
  renderer.render(screen.machine.video, options, image);  // the first frame builds the tables
  for (auto _ : state) {
    renderer.render(screen.machine.video, options, image);
    benchmark::DoNotOptimize(image.rgb.data());
  }
}

void BM_CompositeNtsc(benchmark::State& s) {
  renderFrames(s, display::DisplayKind::composite, CompositeMode::ntsc, false);
}
void BM_CompositeFlat(benchmark::State& s) {
  renderFrames(s, display::DisplayKind::composite, CompositeMode::flat, false);
}
void BM_ScreenRgb(benchmark::State& s) {
  renderFrames(s, display::DisplayKind::rgb, CompositeMode::ntsc, false);
}
void BM_ScreenPcjr(benchmark::State& s) {
  renderFrames(s, display::DisplayKind::pcjr, CompositeMode::ntsc, false);
}
void BM_CompositeNtscAspect(benchmark::State& s) {
  renderFrames(s, display::DisplayKind::composite, CompositeMode::ntsc, true);
}

// The yardstick for the composite decode: the same frame a dot at a time, each dot shifted into
// a window of the dots around it and its colour looked up in the decoder's table.
void BM_CompositeReference(benchmark::State& state) {
  RandomScreen screen(display::DisplayKind::composite);
  const pc::VideoAdapter& video = screen.machine.video;
  CompositeDecoder decoder;
  decoder.configure(CgaEra::old, true);
  std::vector<uint8_t> rgb(size_t{3} * pictureWidth * pictureHeight);
  auto memory = video.memory();
  auto dotAt = [](const uint8_t* bytes, int x) -> unsigned {
    if (x < 0 || x >= pictureWidth) return 0;
    return (bytes[x >> 3] >> (7 - (x & 7))) & 1u;
  };
  for (auto _ : state) {
    uint8_t* out = rgb.data();
    for (int y = 0; y < pictureHeight; ++y) {
      const uint8_t* bytes = memory.data() + video.layout().rowOffset(static_cast<unsigned>(y));
      unsigned window = 0;
      for (int k = 0; k < compositeDotsAfter; ++k) window = (window << 1) | dotAt(bytes, k);
      for (int x = 0; x < pictureWidth; ++x) {
        window = (window << 1) | dotAt(bytes, x + compositeDotsAfter);
        const Rgb& c = decoder.dot(static_cast<unsigned>(x) & 3u, window);
        *out++ = c.r;
        *out++ = c.g;
        *out++ = c.b;
      }
    }
    benchmark::DoNotOptimize(rgb.data());
  }
}

// The least a frame can cost: a copy of its 640 x 200 RGB pixels.
void BM_FrameCopy(benchmark::State& state) {
  const std::vector<uint8_t> from(size_t{3} * pictureWidth * pictureHeight, 0x55);
  std::vector<uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_CompositeNtsc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompositeFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenRgb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenPcjr)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompositeNtscAspect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompositeReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tale::screen
