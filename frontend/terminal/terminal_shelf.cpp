#include "frontend/terminal/terminal_shelf.h"

#include <poll.h>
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
// A signal that comes just before poll() does not wake it: the flag that a termination signal
// sets is looked at again at least this often.
constexpr int interruptionCheckMs = 200;

// The line cut to `columns` characters (UTF-8 sequences count once).
std::string fitted(const std::string& line, size_t columns) {
  size_t characters = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if ((byte & 0xC0) != 0x80 && ++characters > columns) return line.substr(0, i);
  }
  return line;
}

}  // namespace

void TerminalShelf::show(const shelf::ShelfView& view) {
  if (!mode_) mode_.emplace(input_, output_);
  winsize size{};
  const bool known = ::ioctl(output_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0;
  const size_t rows = known ? size.ws_row : fallbackRows;
  const size_t columns = known ? size.ws_col : fallbackColumns;
  std::string screen = "\x1b[H\x1b[2J";
  const std::vector<std::string> lines = shelf::shelfLines(view, rows);
  for (size_t i = 0; i < lines.size() && i < rows; ++i) {
    const bool picked = lines[i].starts_with("> ");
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
      timeout = static_cast<int>(
          std::clamp<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count(),
                              1, interruptionCheckMs));
    }
    pollfd fd{input_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, timeout);
    if (ready < 0 && errno != EINTR) return std::nullopt;
    if (ready <= 0) continue;
    std::array<uint8_t, 256> bytes{};
    const ssize_t n = ::read(input_, bytes.data(), bytes.size());
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return std::nullopt;
    if (n > 0)
      decoder_.feed(std::span(bytes.data(), static_cast<size_t>(n)), Clock::now(), pending_);
  }
}

}  // namespace tale::frontend::terminal
