// What every front end is told at start: how to render the screen, the story's title, the
// window's own choices, and the headless front end's keys and dump folder.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "frontend/terminal/terminal_look.h"
#include "pc/key_buffer.h"
#include "screen/fit_rule.h"
#include "screen/screen_image.h"

namespace tale::frontend {

class WindowStateFile;

// How the window scales the screen image: by the fit rule, or by whole numbers only.
using ScaleMode = screen::ScaleMode;

struct FrontendSettings {
  screen::ScreenOptions screen{};
  std::string title;         // UTF-8: the story's title, the credits' first line; may be empty
  std::optional<int> scale;  // window: whole-number scale at start; none = fit the desktop
  std::optional<bool> fullscreen{};      // window: start in desktop full screen; none: as last left
  ScaleMode scaleMode = ScaleMode::fit;  // window
  std::ostream* notes = nullptr;  // where a front end tells of a choice it made; none: untold
  // window: whether a path dropped on the window is to be read next (it then ends the run, and
  // the host's takeDropped() gives it); none leaves every drop alone.
  std::function<bool(const std::filesystem::path&)> opensDropped{};
  // window: where the window's size and full screen are kept between runs; none: not kept
  WindowStateFile* windowState = nullptr;
  terminal::TerminalLook terminal{};                  // terminal: its colours and its picture
  std::deque<pc::KeyStroke> keys{};                   // headless: the keys to press, in order
  std::optional<std::filesystem::path> dumpFolder{};  // headless: where each key wait is written
};

}  // namespace tale::frontend
