#include "frontend/terminal/fatal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace tale::frontend::terminal {

namespace {

// Every signal whose default action ends the process, except those that the host turns into
// an orderly end of the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and SIGPIPE, which it ignores.
constexpr std::array fatalSignals = {SIGABRT,   SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,  SIGTRAP,
                                     SIGSYS,    SIGXCPU, SIGXFSZ,   SIGALRM, SIGUSR1, SIGUSR2,
                                     SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPWR,  SIGIO};

// A signal handler gets no argument of ours, so what it restores must be where it can find
// it: set while a guard lives.
struct Rescue {
  int input = -1;
  int output = -1;
  termios cooked{};
  const char* leave = "";
  size_t leaveLength = 0;
  std::array<struct sigaction, fatalSignals.size()> saved{};
  std::array<bool, fatalSignals.size()> installed{};
};
Rescue rescue;
volatile sig_atomic_t armed = 0;
volatile sig_atomic_t guarding = 0;

void onFatalSignal(int signal) {
  if (armed) {
    armed = 0;
    // Only async-signal-safe calls; a short write is not worth a retry here.
    [[maybe_unused]] ssize_t written = write(rescue.output, rescue.leave, rescue.leaveLength);
    tcsetattr(rescue.input, TCSANOW, &rescue.cooked);
  }
  // The action that was there before ours (the default, or a sanitizer's report), then the
  // signal again: a fault recurs as the handler returns, a sent signal is still blocked here
  // and arrives then.
  for (size_t i = 0; i < fatalSignals.size(); ++i) {
    if (fatalSignals[i] == signal) sigaction(signal, &rescue.saved[i], nullptr);
  }
  raise(signal);
}

}  // namespace

FatalSignalGuard::FatalSignalGuard(int input, int output, const termios& cooked,
                                   const char* leave) {
  if (guarding) throw std::logic_error("only one terminal at a time");
  guarding = 1;
  rescue.input = input;
  rescue.output = output;
  rescue.cooked = cooked;
  rescue.leave = leave;
  rescue.leaveLength = std::strlen(leave);
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (size_t i = 0; i < fatalSignals.size(); ++i) {
    sigaction(fatalSignals[i], nullptr, &rescue.saved[i]);
    rescue.installed[i] = rescue.saved[i].sa_handler != SIG_IGN;
    if (rescue.installed[i]) sigaction(fatalSignals[i], &action, nullptr);
  }
  armed = 1;
}

FatalSignalGuard::~FatalSignalGuard() {
  armed = 0;
  for (size_t i = 0; i < fatalSignals.size(); ++i) {
    if (rescue.installed[i]) sigaction(fatalSignals[i], &rescue.saved[i], nullptr);
  }
  guarding = 0;
}

void FatalSignalGuard::setArmed(bool on) noexcept {
  armed = on ? 1 : 0;
}

}  // namespace tale::frontend::terminal
