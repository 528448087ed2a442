#include "frontend/terminal/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "frontend/terminal/frame_writer.h"
#include "frontend/terminal/screen_cells.h"
#include "pc/key_table.h"
#include "screen/frame_geometry.h"

namespace tale::frontend::terminal {

namespace {

TerminalHostOptions standardOptions() {
  TerminalHostOptions options;
  options.colours = colourModeFor(std::getenv("COLORTERM"));
  return options;
}

// poll()'s timeout in milliseconds, rounded up so that a wait never wakes before its
// deadline and spins; -1 for no deadline.
int pollTimeout(pc::Clock::time_point now, pc::Clock::time_point wake) {
  if (wake == pc::Clock::time_point::max()) return -1;
  if (wake <= now) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
  return static_cast<int>(std::min<decltype(ms)>(ms, 60 * 60 * 1000));
}

}  // namespace

TerminalHost::TerminalHost(pc::Machine& machine, const FrontendSettings& settings)
    : TerminalHost(machine, settings, standardOptions()) {}

TerminalHost::TerminalHost(pc::Machine& machine, const FrontendSettings& settings,
                           const TerminalHostOptions& options)
    : machine_(machine),
      screenOptions_(settings.screen),
      options_(options),
      mode_(options.input, options.output),
      decoder_(options.escapeTimeout) {
  // The terminal does its own scaling: one image dot for each of the screen's dots.
  screenOptions_.scale = 1;
  screenOptions_.aspect = false;
  screenOptions_.border = false;
}

void TerminalHost::beginKeyWait(pc::KeyWait) {
  present();
}

void TerminalHost::waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) {
  for (;;) {
    present();
    pc::Clock::time_point now = pc::Clock::now();
    decoder_.expire(now, decoded_);
    if (deliver(keys) || now >= deadline) return;
    pc::Clock::time_point wake = std::min(deadline, decoder_.deadline().value_or(deadline));
    pollfd fds[2] = {{options_.input, POLLIN, 0}, {signals_.readEnd(), POLLIN, 0}};
    if (poll(fds, 2, pollTimeout(now, wake)) < 0) continue;  // a signal: its byte is waiting
    if (fds[1].revents & POLLIN) {
      for (int signal : signals_.take()) {
        // A resize needs nothing more: present() looks at the size.
        if (signal != SIGWINCH) throw pc::ProgramExit{128 + signal};
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) readInput();
  }
}

void TerminalHost::readInput() {
  uint8_t bytes[256];
  ssize_t n = read(options_.input, bytes, sizeof bytes);
  if (n > 0) {
    decoder_.feed(std::span<const uint8_t>(bytes, static_cast<size_t>(n)), pc::Clock::now(),
                  decoded_);
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // Readable but empty, or failing: the terminal has gone, as on a hang-up.
  throw pc::ProgramExit{128 + SIGHUP};
}

bool TerminalHost::deliver(pc::KeyBuffer& keys) {
  bool any = !decoded_.empty();
  for (const TerminalKey& key : decoded_) {
    if (key.kind == TerminalKey::Kind::interrupt) {
      decoded_.clear();
      throw pc::ProgramExit{130};
    }
    // A full buffer drops the key, as the PC's does.
    keys.push(key.stroke);
  }
  decoded_.clear();
  return any;
}

TerminalSize TerminalHost::querySize() const {
  winsize size{};
  if (ioctl(options_.output, TIOCGWINSZ, &size) != 0) return TerminalSize{};
  return {size.ws_col, size.ws_row};
}

void TerminalHost::present() {
  TerminalSize size = querySize();
  uint64_t generation = machine_.video.generation();
  bool resized = !drawn_ || size != drawnSize_;
  if (!resized && generation == drawnGeneration_) return;
  output_.clear();
  if (resized) appendClearScreen(output_);
  TerminalLayout layout = layoutFor(size);
  if (layout.tooSmall) {
    appendTooSmallNote(output_, size);
  } else {
    renderer_.render(machine_.video, screenOptions_, image_);
    CellFrame frame = composeCells(image_, machine_.text.shadowGrid(), layout,
                                   screen::horizontalShift(machine_.video));
    appendFrame(output_, frame, layout.left, layout.top, options_.colours);
  }
  writeAll(options_.output, output_.data(), output_.size());
  drawn_ = true;
  drawnGeneration_ = generation;
  drawnSize_ = size;
}

}  // namespace tale::frontend::terminal
