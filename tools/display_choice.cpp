#include "tools/display_choice.h"

namespace tale::tools {

std::optional<display::DisplayKind> displayKindForName(const std::string& name) {
  if (name == "composite") return display::DisplayKind::composite;
  if (name == "rgb") return display::DisplayKind::rgb;
  if (name == "pcjr") return display::DisplayKind::pcjr;
  return std::nullopt;
}

pc::MachineKind machineKindFor(display::DisplayKind kind) {
  return kind == display::DisplayKind::pcjr ? pc::MachineKind::pcjr : pc::MachineKind::cga;
}

void setUpDisplay(display::Raster& raster, display::DisplayKind kind) {
  raster.config.rgbMonitor = kind == display::DisplayKind::rgb ? 0xFF : 0x00;
  raster.initDisplay();
}

}  // namespace tale::tools
