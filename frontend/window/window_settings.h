// What the user may choose about the window: the scale it opens at, full screen, and how the
// screen image is scaled into it.
#pragma once

#include <optional>

#include "screen/fit_rule.h"

namespace tale::frontend {

// How the window scales the screen image: by the fit rule, or by whole numbers only.
using ScaleMode = screen::ScaleMode;

struct WindowSettings {
  std::optional<int> scale{};        // a whole-number scale at start; none: fit the desktop
  std::optional<bool> fullscreen{};  // start in desktop full screen; none: as last left
  ScaleMode scaleMode = ScaleMode::fit;
};

}  // namespace tale::frontend
