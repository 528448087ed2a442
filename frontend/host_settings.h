// What every front end is told of a story it shows, whichever front end it is: how to render
// the screen, the story's title, where to tell of a choice it made, and which paths dropped on
// its screen are read next. What is a front end's own (the window's scale, the terminal's
// colours, the headless keys) is its own settings' (see each front end's folder).
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "screen/screen_image.h"

namespace tale::frontend {

struct HostSettings {
  screen::ScreenOptions screen{};
  std::string title;              // UTF-8: the story's title, the credits' first line; may be empty
  std::ostream* notes = nullptr;  // where a front end tells of a choice it made; none: untold
  // Whether a path dropped on the screen is to be read next (it then ends the run, and the
  // host's takeDropped() gives it); none leaves every drop alone.
  std::function<bool(const std::filesystem::path&)> opensDropped{};
};

}  // namespace tale::frontend
