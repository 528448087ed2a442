// The signals that ask a run to end (SIGINT, SIGTERM, SIGHUP), held off while the run is at
// work so that it ends at a point of its own choosing: it takes back what it made (staging
// folders, temporary files), then dies of the same signal, so that its parent sees 128+N.
#pragma once

#include <csignal>

#include "base/export.h"

namespace tale {

// Thrown at the first point of a run that looks after a signal that came; main catches it,
// after every destructor on the way has cleaned up, and ends the process by the signal.
struct TALE_EXPORT Interrupted {
  int signal = 0;
};

// While one lives, the three signals are noted instead of ending the process (a second one
// before the first is looked after ends it at once). A signal that the process was started
// with ignored (nohup) stays ignored. One at a time; the handlers
// before it come back on destruction.
class InterruptionGuard {
 public:
  InterruptionGuard();
  ~InterruptionGuard();
  InterruptionGuard(const InterruptionGuard&) = delete;
  InterruptionGuard& operator=(const InterruptionGuard&) = delete;

 private:
  static constexpr int signals_[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction saved_[3]{};
  bool installed_[3] = {};
};

// The signal that came while the guard that lives now did, or 0.
TALE_EXPORT int pendingInterruption();
// Throws Interrupted when a signal came.
TALE_EXPORT void throwIfInterrupted();
// Ends the process as `signal` left to itself would.
[[noreturn]] void endBySignal(int signal);

}  // namespace tale
