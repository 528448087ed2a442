// Takes over a terminal for the run and gives it back as it was: raw input (no echo, no line
// editing, Ctrl+C as a byte), the alternate screen with the cursor hidden; on destruction the
// saved settings, the cursor and the normal screen again, whatever ended the run.
#pragma once

#include <termios.h>

#include <cstddef>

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

 private:
  int input_;
  int output_;
  termios saved_{};
  bool active_ = false;
};

// Writes all of `text`, retrying when interrupted; a terminal that has gone away is ignored.
void writeAll(int fd, const char* text, size_t length) noexcept;

}  // namespace tale::frontend::terminal
