#include "frontend/terminal/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "frontend/terminal/frame_writer.h"
#include "frontend/terminal/screen_cells.h"
#include "pc/key_table.h"
#include "screen/frame_geometry.h"

namespace tale::frontend::terminal {

namespace {

TerminalHostOptions standardOptions(const FrontendSettings& settings) {
  TerminalHostOptions options;
  options.colours =
      colourModeFor(settings.terminal.colours, std::getenv("COLORTERM"), std::getenv("TERM"));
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

// The display area of a frame rendered with its border.
void cropDisplayArea(const screen::Image& bordered, screen::Image& out) {
  out.width = screen::pictureWidth;
  out.height = screen::pictureHeight;
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* row = bordered.pixel(screen::borderWidth, screen::borderHeight + y);
    std::copy(row, row + 3 * out.width,
              out.rgb.begin() + 3 * static_cast<ptrdiff_t>(y) * out.width);
  }
}

}  // namespace

TerminalHost::TerminalHost(pc::Machine& machine, const FrontendSettings& settings)
    : TerminalHost(machine, settings, standardOptions(settings)) {}

TerminalHost::TerminalHost(pc::Machine& machine, const FrontendSettings& settings,
                           const TerminalHostOptions& options)
    : machine_(machine),
      screenOptions_(settings.screen),
      options_(options),
      mode_(options.input, options.output),
      decoder_(options.escapeTimeout) {
  // The terminal does its own scaling: one image dot for each of the screen's dots. The
  // border is there for its colour, which surrounds the display area in the terminal too.
  screenOptions_.scale = 1;
  screenOptions_.aspect = false;
  screenOptions_.border = true;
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
    // The signals first; while the terminal is given back, its input is not ours to read.
    pollfd fds[2] = {{signals_.readEnd(), POLLIN, 0}, {options_.input, POLLIN, 0}};
    nfds_t watched = mode_.suspended() ? 1 : 2;
    if (poll(fds, watched, pollTimeout(now, wake)) < 0) continue;  // a signal: its byte waits
    if (fds[0].revents & POLLIN) {
      for (int signal : signals_.take()) handleSignal(signal);
    }
    if (watched == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) readInput();
  }
}

void TerminalHost::handleSignal(int signal) {
  switch (signal) {
    case SIGWINCH:
      return;  // present() looks at the size
    case SIGTSTP:
      mode_.suspend();
      signals_.stopProcess();
      [[fallthrough]];
    case SIGCONT:
      // Raw mode again even when it was not given back: a shell may have reset the terminal
      // while something else stopped the process.
      if (mode_.resume()) drawn_ = false;
      return;
    default:
      throw pc::ProgramExit{128 + signal};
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
    std::optional<pc::KeyStroke> stroke = key.kind == TerminalKey::Kind::special
                                              ? pc::keyStrokeFor(key.special)
                                              : pc::keyStrokeForCharacter(key.character);
    // A full buffer drops the key, as the PC's does.
    if (stroke) keys.push(*stroke);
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
  if (mode_.suspended()) return;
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
    renderer_.render(machine_.video, screenOptions_, bordered_);
    cropDisplayArea(bordered_, image_);
    const uint8_t* border = bordered_.pixel(0, 0);
    CellFrame frame = composeCells(image_, machine_.text.shadowGrid(), layout,
                                   screen::horizontalShift(machine_.video));
    appendSurround(output_, size, frame, layout.left, layout.top, options_.colours,
                   {border[0], border[1], border[2]});
    appendFrame(output_, frame, layout.left, layout.top, options_.colours);
  }
  if (int error = writeAll(options_.output, output_.data(), output_.size()); error != 0) {
    // Whoever read the output has gone (`tale | head`), or the terminal has: the run is over.
    throw pc::ProgramExit{128 + (error == EPIPE ? SIGPIPE : SIGHUP)};
  }
  drawn_ = true;
  drawnGeneration_ = generation;
  drawnSize_ = size;
}

}  // namespace tale::frontend::terminal
