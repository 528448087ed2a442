// Speed of a screen's PNG, as export, screenshots and dumps write it: a story page of outlines,
// fills and text on each display kind, at the export's default size.
#include <benchmark/benchmark.h>

#include <string>

#include "display/raster.h"
#include "display/textwindow.h"
#include "pc/machine.h"
#include "picture/picture.h"
#include "screen/png.h"
#include "screen/screen_image.h"

namespace {

// Outlines of boxes, an ellipse and lines, filled in several colours.
const std::vector<uint8_t> pagePicture = {
    0xF0, 0,    0,   159, 0,    159,  135, 0,   135, 0, 0,  // the frame
    0xF5, 10,   10,  60,  40,   90,   20,  50,  50,         // two boxes
    0xF6, 80,   100, 40,  20,                               // an ellipse
    0xF0, 0,    90,  60,  70,   159,  95,                   // a hill
    0xF4, 0x01, 20,  20,  0xF4, 0x06, 100, 30,              // the boxes' fills
    0xF4, 0x0A, 80,  100, 0xF4, 0x02, 5,   120,             // the ellipse and the meadow
    0xF4, 0x09, 80,  5,                                     // the sky
    0xFF};

void BM_PngScreen(benchmark::State& state) {
  const auto& profile = tale::display::displayProfiles.at(static_cast<size_t>(state.range(0)));
  tale::pc::Machine machine(tale::display::machineConfigFor(profile));
  tale::display::Raster raster(machine);
  tale::display::setUpDisplay(raster, profile);
  raster.setPictureOrigin(0, 0);
  raster.setPictureClip(136);
  tale::picture::PictureRenderer renderer(raster, tale::runtime::defaultReserveSize);
  renderer.drawPicture(pagePicture, tale::runtime::FillContext::storyPicture);
  tale::display::TextOutput text(machine.text);
  text.setTextWindow(0, 40, 17, 25);
  for (int row = 0; row < 7; ++row) text.writeText("The quick brown fox jumps over the lazy ");
  tale::screen::Image image;
  tale::screen::ScreenRenderer().render(machine.video, tale::screen::ScreenOptions{}, image);
  const std::string description(280, 'x');
  size_t bytes = 0;
  for (auto _ : state) {
    auto png = tale::screen::encodePng(image, description);
    if (!png) {
      state.SkipWithError("the encoder failed");
      return;
    }
    bytes = png->size();
    benchmark::DoNotOptimize(png->data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
  state.SetLabel(std::string(profile.word));
}
BENCHMARK(BM_PngScreen)
    ->DenseRange(0, tale::display::displayProfiles.size() - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
