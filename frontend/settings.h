// What every front end is told at start: how to render the screen, the story's title, and the
// window's own choices.
#pragma once

#include <optional>
#include <string>

#include "screen/screen_image.h"

namespace tale::frontend {

// How the window scales the screen image: to the largest size that fits (sharp), or by whole
// numbers only.
enum class ScaleMode { fit, integer };

struct FrontendSettings {
  screen::ScreenOptions screen{};
  std::string title;  // UTF-8         // the story's title, the credits' first line; may be empty
  std::optional<int> scale;  // window: whole-number scale at start; none = fit the desktop
  bool fullscreen = false;   // window: start in desktop full screen
  ScaleMode scaleMode = ScaleMode::fit;  // window
};

}  // namespace tale::frontend
