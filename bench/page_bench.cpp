// Speed of a story page's fixed cost in video memory: the picture area and the text window
// cleared, and seven rows of text written, as the reader does at every page.
#include <benchmark/benchmark.h>

#include <string_view>

#include "display/raster.h"
#include "display/textwindow.h"
#include "pc/machine.h"

namespace {

constexpr uint16_t pictureRows = 17;  // the rows above the story's text window
constexpr uint16_t textRows = 7;

void BM_PageText(benchmark::State& state) {
  const auto& profile = tale::display::displayProfiles.at(static_cast<size_t>(state.range(0)));
  tale::pc::Machine machine(tale::display::machineConfigFor(profile));
  tale::display::Raster raster(machine);
  tale::display::setUpDisplay(raster, profile);
  tale::display::TextOutput text(machine.text);
  const std::string_view row = "The quick brown fox jumps over the lazy ";
  for (auto _ : state) {
    text.setTextWindow(0, 40, 0, pictureRows);
    text.clearTextWindow();
    text.setTextWindow(0, 40, pictureRows, pictureRows + textRows + 1);
    text.clearTextWindow();
    for (uint16_t r = 0; r < textRows; ++r) text.writeText(row);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string(profile.word));
}
BENCHMARK(BM_PageText)
    ->DenseRange(0, tale::display::displayProfiles.size() - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
