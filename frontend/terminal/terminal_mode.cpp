/*
 * Switches a terminal between its saved settings and raw mode, steered by two flags: active_ holds
 * from construction until restore(), and suspended_ marks the time between suspend() and a
 * successful resume(). Both ways of giving the terminal back write leaveScreen before putting
 * saved_ back, and the guard is handed the same two for a signal that ends the process.
 */
#include "frontend/terminal/terminal_mode.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "frontend/terminal/frame_writer.h"

namespace tale::frontend::terminal {

TerminalMode::TerminalMode(int input, int output) : input_(input), output_(output) {
  if (!isatty(input_) || tcgetattr(input_, &saved_) != 0) {
    throw std::runtime_error("the terminal front end needs a terminal on standard input");
  }
  raw_ = saved_;
  raw_.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
  raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_.c_cflag |= CS8;
  raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  // Reads never block: the host waits in poll() instead.
  raw_.c_cc[VMIN] = 0;
  raw_.c_cc[VTIME] = 0;
  if (tcsetattr(input_, TCSAFLUSH, &raw_) != 0) {
    throw std::runtime_error(std::string("cannot set up the terminal: ") + std::strerror(errno));
  }
  active_ = true;
  // The guard is in place before enterScreen is written, so the alternate screen is not shown
  // without it.
  guard_.emplace(input_, output_, saved_, leaveScreen);
  writeAll(output_, enterScreen, std::strlen(enterScreen));
}

TerminalMode::~TerminalMode() {
  restore();
}

void TerminalMode::restore() noexcept {
  if (!active_) return;
  active_ = false;
  // After suspend() the terminal is already given back and a shell may be using it, so nothing is
  // written or set again.
  if (!suspended_) {
    writeAll(output_, leaveScreen, std::strlen(leaveScreen));
    tcsetattr(input_, TCSAFLUSH, &saved_);
  }
  guard_.reset();
}

void TerminalMode::suspend() noexcept {
  if (!active_ || suspended_) return;
  suspended_ = true;
  guard_->setArmed(false);
  writeAll(output_, leaveScreen, std::strlen(leaveScreen));
  tcsetattr(input_, TCSAFLUSH, &saved_);
}

bool TerminalMode::resume() noexcept {
  if (!active_) return false;
  // A terminal that is not the controlling one has no foreground to ask about.
  pid_t foreground = tcgetpgrp(input_);
  if (foreground != -1 && foreground != getpgrp()) return false;
  bool wasSuspended = suspended_;
  suspended_ = false;
  tcsetattr(input_, TCSAFLUSH, &raw_);
  // Raw mode is set on each successful call, but the alternate screen is entered only if suspend()
  // had left it.
  if (wasSuspended) writeAll(output_, enterScreen, std::strlen(enterScreen));
  guard_->setArmed(true);
  return true;
}

int writeAll(int fd, const char* text, size_t length) noexcept {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // The descriptor is non-blocking and full: sleep without a time limit until it takes more,
        // instead of spinning on write().
        pollfd ready{fd, POLLOUT, 0};
        poll(&ready, 1, -1);
        continue;
      }
      return errno;
    }
    text += n;
    length -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace tale::frontend::terminal
