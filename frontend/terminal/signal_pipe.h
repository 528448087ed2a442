// The signals that reach a terminal program (resize, interrupt, terminate, hang-up) turned
// into bytes on a pipe, so that the host's poll() wakes for them and handles them in order,
// outside the signal handler. One at a time; the old handlers come back on destruction.
#pragma once

#include <signal.h>

#include <array>
#include <vector>

namespace tale::frontend::terminal {

class SignalPipe {
 public:
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // The end to poll for reading.
  int readEnd() const { return readEnd_; }
  // The signals that came since the last call, in order.
  std::vector<int> take();

 private:
  static constexpr std::array<int, 4> signals_ = {SIGWINCH, SIGINT, SIGTERM, SIGHUP};
  int readEnd_ = -1;
  int writeEnd_ = -1;
  std::array<struct sigaction, signals_.size()> saved_{};
};

}  // namespace tale::frontend::terminal
