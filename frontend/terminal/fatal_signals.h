// The last resort for the signals that end the process where it stands (an abort, a crash, a
// quit or a timer that nobody handles): their handler gives the terminal back, then lets the
// signal take its course, so that the shell finds its terminal as it left it and the process
// still ends by that signal (status 128 + N).
#pragma once

#include <termios.h>

namespace tale::frontend::terminal {

class FatalSignalGuard {
 public:
  // On any of the fatal signals: `leave` written to `output` and `cooked` set on `input`.
  // Signals that the process was started with ignored stay ignored.
  FatalSignalGuard(int input, int output, const termios& cooked, const char* leave);
  ~FatalSignalGuard();
  FatalSignalGuard(const FatalSignalGuard&) = delete;
  FatalSignalGuard& operator=(const FatalSignalGuard&) = delete;

  // While the terminal is given back for a while (the process suspended), there is nothing to
  // restore; the handlers stay.
  void setArmed(bool armed) noexcept;
};

}  // namespace tale::frontend::terminal
