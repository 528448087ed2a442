// The screen options that the picture and export tools share: which display to emulate and
// how its image is made (scale, aspect, composite colours), parsed from their words.
#pragma once

#include <optional>
#include <string>

#include "display/raster.h"
#include "pc/machine.h"
#include "screen/screen_options.h"

namespace tale::tools {

// --display's words: composite, rgb, pcjr.
std::optional<display::DisplayKind> displayKindForName(const std::string& name);

pc::MachineKind machineKindFor(display::DisplayKind kind);

// A fresh raster set up for the display kind as the reader sets it up: the RGB flag where the
// monitor question would have been answered Y, then the video mode.
void setUpDisplay(display::Raster& raster, display::DisplayKind kind);

}  // namespace tale::tools
