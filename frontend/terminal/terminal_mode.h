// Takes over a terminal for the run and gives it back as it was: raw input (no echo, no line
// editing, Ctrl+C as a byte), the alternate screen with the cursor hidden; on destruction the
// saved settings, the cursor and the normal screen again, whatever ended the run, a fatal
// signal included. Also gives the terminal back for a while, when the process is suspended.
#pragma once

#include <termios.h>

#include <cstddef>
#include <optional>

#include "frontend/terminal/fatal_signals.h"

namespace tale::frontend::terminal {

class TerminalMode {
 public:
  // Throws std::runtime_error when `input` is not a terminal.
  TerminalMode(int input, int output);
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // Gives the terminal back now; the destructor then does nothing more.
  void restore() noexcept;
  // Gives the terminal back until resume(): before the process stops.
  void suspend() noexcept;
  // Raw mode and the alternate screen again, also when something else (a shell, while the
  // process was stopped) changed the settings; false while the process is in the background,
  // where the terminal is not its to take.
  bool resume() noexcept;
  bool suspended() const { return suspended_; }

 private:
  int input_;
  int output_;
  termios saved_{};
  termios raw_{};
  bool active_ = false;
  bool suspended_ = false;
  std::optional<FatalSignalGuard> guard_;
};

// Writes all of `text`, retrying when interrupted or when the far side is slow. Returns 0, or
// the errno of a far side that has gone away (EPIPE for a closed pipe, EIO for a terminal that
// hung up).
int writeAll(int fd, const char* text, size_t length) noexcept;

}  // namespace tale::frontend::terminal
