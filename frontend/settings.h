// What every front end is told at start: how to render the screen, the story's title, the
// window's own choices, and the headless front end's keys and dump folder.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include "pc/key_buffer.h"
#include "screen/screen_image.h"

namespace tale::frontend {

struct FrontendSettings {
  screen::ScreenOptions screen{};
  std::string title;         // UTF-8: the story's title, the credits' first line; may be empty
  std::optional<int> scale;  // window: whole-number scale at start; none = fit the desktop
  bool fullscreen = false;   // window: start in desktop full screen
  std::deque<pc::KeyStroke> keys{};                   // headless: the keys to press, in order
  std::optional<std::filesystem::path> dumpFolder{};  // headless: where each key wait is written
};

}  // namespace tale::frontend
