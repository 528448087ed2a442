#include "frontend/terminal/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tale::frontend::terminal {

namespace {

// The one piece of global state: a signal handler gets no argument of ours, so the pipe's
// write end must be where it can find it. Set while a SignalPipe lives, -1 otherwise.
volatile sig_atomic_t handlerPipe = -1;

void onSignal(int signal) {
  int savedErrno = errno;
  unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up; the byte may be lost then.
  [[maybe_unused]] ssize_t written = write(handlerPipe, &byte, 1);
  errno = savedErrno;
}

}  // namespace

SignalPipe::SignalPipe() {
  if (handlerPipe != -1) throw std::logic_error("only one terminal host at a time");
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
  }
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  handlerPipe = writeEnd_;
  action_.sa_handler = onSignal;
  sigemptyset(&action_.sa_mask);
  // No SA_RESTART: a signal during a write or poll ends it with EINTR, and the host looks.
  action_.sa_flags = 0;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (size_t i = 0; i < signals_.size(); ++i) {
    sigaction(signals_[i], nullptr, &saved_[i]);
    installed_[i] = saved_[i].sa_handler != SIG_IGN;
    if (installed_[i]) sigaction(signals_[i], signals_[i] == SIGPIPE ? &ignore : &action_, nullptr);
  }
}

SignalPipe::~SignalPipe() {
  for (size_t i = 0; i < signals_.size(); ++i) {
    if (installed_[i]) sigaction(signals_[i], &saved_[i], nullptr);
  }
  handlerPipe = -1;
  close(readEnd_);
  close(writeEnd_);
}

std::vector<int> SignalPipe::take() {
  std::vector<int> signals;
  unsigned char bytes[64];
  ssize_t n;
  while ((n = read(readEnd_, bytes, sizeof bytes)) > 0) {
    signals.insert(signals.end(), bytes, bytes + n);
  }
  return signals;
}

void SignalPipe::stopProcess() {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &action_, nullptr);
}

}  // namespace tale::frontend::terminal
