// The signals that reach a terminal program (resize, interrupt, quit, terminate, hang-up,
// suspend and continue) turned into bytes on a pipe, so that the host's poll() wakes for them
// and handles them in order, outside the signal handler. SIGPIPE is ignored meanwhile: a
// reader that has gone shows as EPIPE on the write. One at a time; the old handlers come back
// on destruction, and a signal that the process was started with ignored stays ignored.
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
  // Stops the process as a SIGTSTP left to itself would; returns once it is continued.
  void stopProcess();

 private:
  static constexpr std::array<int, 8> signals_ = {SIGWINCH, SIGINT,  SIGQUIT, SIGTERM,
                                                  SIGHUP,   SIGTSTP, SIGCONT, SIGPIPE};
  int readEnd_ = -1;
  int writeEnd_ = -1;
  std::array<struct sigaction, signals_.size()> saved_{};
  std::array<bool, signals_.size()> installed_{};
  struct sigaction action_ {};
};

}  // namespace tale::frontend::terminal
