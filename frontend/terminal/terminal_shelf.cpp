/*
 * Draws a list of titles on the terminal and turns the bytes typed there into keystrokes. show()
 * takes the terminal over if it is not held yet and keeps the view, so that a resize or a continue
 * can draw it again without the caller. nextKey() waits on the input and the signal pipe together,
 * so signals are acted on in ordinary code between two waits. giveWayToStory() drops both the
 * terminal mode and the signal pipe, and the next show() sets them up anew.
 */
#include "frontend/terminal/terminal_shelf.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "base/interruption.h"

namespace tale::frontend::terminal {

namespace {

constexpr size_t fallbackRows = 24;
constexpr size_t fallbackColumns = 80;
// While the shelf is shown its signals come through its pipe; the flag that a termination
// signal sets before then (while a story was read) is looked at again at least this often.
constexpr int interruptionCheckMs = 200;

// The line cut to `columns` characters (UTF-8 sequences count once).
std::string fitted(const std::string& line, size_t columns) {
  size_t characters = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    // Bytes of the form 10xxxxxx continue a sequence and are not counted, so the cut falls between
    // characters: "aéb" cut to 2 stops at byte 3 and keeps "aé" whole.
    if ((byte & 0xC0) != 0x80 && ++characters > columns) return line.substr(0, i);
  }
  return line;
}

}  // namespace

void TerminalShelf::show(const shelf::ShelfView& view) {
  if (!mode_) {
    signals_.emplace();
    mode_.emplace(input_, output_);
  }
  shown_.emplace(view);
  draw();
}

void TerminalShelf::giveWayToStory() {
  mode_.reset();
  signals_.reset();
}

void TerminalShelf::draw() {
  // A suspended terminal belongs to another program; resuming draws the kept view instead.
  if (!shown_ || !mode_ || mode_->suspended()) return;
  const shelf::ShelfView& view = *shown_;
  winsize size{};
  const bool known = ::ioctl(output_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0;
  const size_t rows = known ? size.ws_row : fallbackRows;
  const size_t columns = known ? size.ws_col : fallbackColumns;
  std::string screen = "\x1b[H\x1b[2J";
  const std::vector<std::string> lines = shelf::shelfLines(view, rows);
  for (size_t i = 0; i < lines.size() && i < rows; ++i) {
    const bool picked = lines[i].starts_with("> ");
    // Terminal rows count from 1. Placing each line by itself needs no newline, which could scroll
    // the screen on the last row.
    screen += "\x1b[" + std::to_string(i + 1) + ";1H";
    if (i == 0) screen += "\x1b[1m";
    if (picked) screen += "\x1b[7m";
    screen += fitted(lines[i], columns);
    screen += "\x1b[0m";
  }
  writeAll(output_, screen.data(), screen.size());
}

std::optional<pc::KeyStroke> TerminalShelf::nextKey() {
  using Clock = KeyDecoder::Clock;
  for (;;) {
    throwIfInterrupted();
    if (!pending_.empty()) {
      TerminalKey key = pending_.front();
      pending_.erase(pending_.begin());
      if (key.kind == TerminalKey::Kind::interrupt) return std::nullopt;
      return key.stroke;
    }
    const Clock::time_point now = Clock::now();
    decoder_.expire(now, pending_);
    if (!pending_.empty()) continue;
    int timeout = interruptionCheckMs;
    if (auto deadline = decoder_.deadline()) {
      // Rounded up and at least 1, as a timeout of 0 would make the loop spin: 0.4 ms left waits 1
      // ms, 900 ms left waits 200.
      timeout = static_cast<int>(
          std::clamp<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count(),
                              1, interruptionCheckMs));
    }
    // poll() ignores an entry whose descriptor is negative.
    std::array<pollfd, 2> fds{pollfd{input_, POLLIN, 0}, pollfd{-1, POLLIN, 0}};
    if (signals_) fds[1].fd = signals_->readEnd();
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) return std::nullopt;
    if (signals_ && (fds[1].revents & POLLIN) != 0) {
      for (int signal : signals_->take()) handleSignal(signal);
    }
    // A hang-up or error goes on to read() too, whose result then ends the wait.
    if (ready <= 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    std::array<uint8_t, 256> bytes{};
    const ssize_t n = ::read(input_, bytes.data(), bytes.size());
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return std::nullopt;
    if (n > 0)
      decoder_.feed(std::span(bytes.data(), static_cast<size_t>(n)), Clock::now(), pending_);
  }
}

void TerminalShelf::handleSignal(int signal) {
  switch (signal) {
    case SIGWINCH:
      draw();
      return;
    case SIGTSTP:
      mode_->suspend();
      signals_->stopProcess();
      [[fallthrough]];
    case SIGCONT:
      // Raw mode again even when it was not given back: a shell may have reset the terminal
      // while something else stopped the process.
      if (mode_->resume()) draw();
      return;
    default:
      throw Interrupted{signal};
  }
}

}  // namespace tale::frontend::terminal
