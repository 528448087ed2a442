// What every front end is told at start: how to render the screen, the story's title, and the
// window's own choices.
#pragma once

#include <optional>
#include <string>

#include "frontend/terminal/terminal_look.h"
#include "screen/screen_image.h"

namespace tale::frontend {

struct FrontendSettings {
  screen::ScreenOptions screen{};
  std::string title;  // UTF-8         // the story's title, the credits' first line; may be empty
  std::optional<int> scale;           // window: whole-number scale at start; none = fit the desktop
  bool fullscreen = false;            // window: start in desktop full screen
  terminal::TerminalLook terminal{};  // terminal: its colours and how the picture is drawn
};

}  // namespace tale::frontend
