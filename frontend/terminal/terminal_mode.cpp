#include "frontend/terminal/terminal_mode.h"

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
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  // Reads never block: the host waits in poll() instead.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(input_, TCSAFLUSH, &raw) != 0) {
    throw std::runtime_error(std::string("cannot set up the terminal: ") + std::strerror(errno));
  }
  active_ = true;
  writeAll(output_, enterScreen, std::strlen(enterScreen));
}

TerminalMode::~TerminalMode() {
  restore();
}

void TerminalMode::restore() noexcept {
  if (!active_) return;
  active_ = false;
  writeAll(output_, leaveScreen, std::strlen(leaveScreen));
  tcsetattr(input_, TCSAFLUSH, &saved_);
}

void writeAll(int fd, const char* text, size_t length) noexcept {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    text += n;
    length -= static_cast<size_t>(n);
  }
}

}  // namespace tale::frontend::terminal
