// Speed of the screen image: one whole frame of each display kind, at the raw 640 x 200 size,
// from a renderer and an image that are reused as a front end reuses them.
#include <benchmark/benchmark.h>

#include <random>

#include "display/raster.h"
#include "pc/machine.h"
#include "screen/screen_image.h"

namespace tale::screen {
namespace {

void renderFrames(benchmark::State& state, display::DisplayKind kind, CompositeMode mode,
                  bool aspect) {
  const display::DisplayProfile& profile = display::displayProfile(kind);
  pc::Machine machine(display::machineConfigFor(profile));
  display::Raster raster(machine);
  display::setUpDisplay(raster, profile);
  std::mt19937 random(1);
  for (uint8_t& byte : machine.video.memory()) byte = static_cast<uint8_t>(random());
  ScreenOptions options;
  options.composite = mode;
  options.aspect = aspect;
  ScreenRenderer renderer;
  Image image;
  renderer.render(machine.video, options, image);  // the first frame builds the tables
  for (auto _ : state) {
    renderer.render(machine.video, options, image);
    benchmark::DoNotOptimize(image.rgb.data());
  }
}

void compositeNtsc(benchmark::State& s) {
  renderFrames(s, display::DisplayKind::composite, CompositeMode::ntsc, false);
}
void compositeFlat(benchmark::State& s) {
  renderFrames(s, display::DisplayKind::composite, CompositeMode::flat, false);
}
void rgb(benchmark::State& s) {
  renderFrames(s, display::DisplayKind::rgb, CompositeMode::ntsc, false);
}
void pcjr(benchmark::State& s) {
  renderFrames(s, display::DisplayKind::pcjr, CompositeMode::ntsc, false);
}
void compositeNtscAspect(benchmark::State& s) {
  renderFrames(s, display::DisplayKind::composite, CompositeMode::ntsc, true);
}

BENCHMARK(compositeNtsc)->Unit(benchmark::kMicrosecond);
BENCHMARK(compositeFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(rgb)->Unit(benchmark::kMicrosecond);
BENCHMARK(pcjr)->Unit(benchmark::kMicrosecond);
BENCHMARK(compositeNtscAspect)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tale::screen
