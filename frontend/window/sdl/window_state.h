// The windows as tale last left them, kept between runs in $XDG_STATE_HOME/tale/window.conf
// (by default ~/.local/state/tale/window.conf), apart from the settings: tale writes this file
// itself, as `key = value` lines. What it says is only advice: a value that is missing,
// damaged or absurd is passed over, and a size is fitted to the desktop it opens on. A file
// that cannot be written costs the reader nothing but one note.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "frontend/window/sdl/window_layout.h"

namespace tale::frontend {

struct WindowState {
  std::optional<PixelSize> reader{};  // the reading window's size out of full screen
  std::optional<bool> fullscreen{};   // whether the reading window was in full screen
  std::optional<PixelSize> shelf{};   // the shelf's window
  bool operator==(const WindowState&) const = default;
};

// The longest side a remembered window may have; a larger one is no window's.
inline constexpr int largestRememberedSide = 16384;

// The state in a file's text. A line that is no `key = value` of a known key, or whose value
// is no number from 1 to largestRememberedSide (or on or off), is passed over; so is a size
// of which one side is missing.
WindowState parseWindowState(std::string_view text);
// The state as a file's text, the values it holds.
std::string windowStateText(const WindowState& state);
// `later`'s values where it has them, `earlier`'s elsewhere.
WindowState mergedState(const WindowState& earlier, const WindowState& later);

// `size` no smaller than `smallest` and, when the desktop is known, no larger than it.
PixelSize fittedSize(PixelSize size, PixelSize smallest, std::optional<PixelSize> desktop);

// Where the state is kept: a folder that is there already (the root for XDG_STATE_HOME, else
// the home folder) and the file below it, whose folders tale makes, for the owner alone, when
// they are missing. tale never makes the folder named by HOME: where it is missing, nothing
// is kept.
struct StatePlace {
  std::filesystem::path base;
  std::filesystem::path file;  // relative to `base`
};

// $XDG_STATE_HOME/tale/window.conf, else $HOME/.local/state/tale/window.conf; none without
// either (an empty or relative XDG_STATE_HOME is ignored, as the base-directory rules say).
std::optional<StatePlace> windowStatePlace(const char* xdgStateHome, const char* home);

// The state file of one run of tale, shared by its windows: each saves what it knows of
// itself and keeps the others' lines. A file that cannot be written is told once on `notes`.
class WindowStateFile {
 public:
  WindowStateFile(std::optional<StatePlace> place, std::ostream* notes);

  // What the file says; nothing when there is none or it cannot be read.
  WindowState load() const;
  // Writes `changes` over what the file says (through a fresh file renamed over the old one,
  // so that the file is never half written).
  void save(const WindowState& changes);
  // The size of the window that closed last in this run, for the next window to open at: the
  // shelf's and the reading window keep one size between them.
  void handOn(PixelSize size);
  std::optional<PixelSize> handedOn() const { return handedOn_; }

 private:
  std::optional<StatePlace> place_;
  std::ostream* notes_;
  bool noted_ = false;
  std::optional<PixelSize> handedOn_;
};

}  // namespace tale::frontend
