#include "base/interruption.h"

#include <unistd.h>

#include <iterator>

#include "base/exit_status.h"

namespace tale {

namespace {
// The one state a signal handler may touch.
volatile std::sig_atomic_t pending =
    0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// A second signal while the first waits to be looked after ends the process at once: a run
// stuck where it never looks still yields to a second Ctrl+C.
extern "C" void noteSignal(int signal) {
  if (pending != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  pending = signal;
}
}  // namespace

InterruptionGuard::InterruptionGuard() {
  pending = 0;
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(signals_); ++i) {
    struct sigaction before {};
    if (sigaction(signals_[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    installed_[i] = sigaction(signals_[i], &action, &saved_[i]) == 0;
  }
}

InterruptionGuard::~InterruptionGuard() {
  for (size_t i = 0; i < std::size(signals_); ++i) {
    if (installed_[i]) sigaction(signals_[i], &saved_[i], nullptr);
  }
  // What came was the guard's to look after (Interrupted carries it on): a run after it starts
  // with none.
  pending = 0;
}

int pendingInterruption() {
  return pending;
}

void throwIfInterrupted() {
  if (pending != 0) throw Interrupted{pending};
}

void endBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  // Only if the signal could not end the process (it cannot be): the shell's convention.
  _exit(exit_status::bySignal(signal));
}

}  // namespace tale
