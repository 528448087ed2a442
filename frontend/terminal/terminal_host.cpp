#include "frontend/terminal/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "base/exit_status.h"
#include "frontend/terminal/frame_writer.h"
#include "frontend/terminal/screen_cells.h"
#include "frontend/terminal/terminal_charset.h"
#include "frontend/terminal/terminal_replies.h"
#include "pc/key_table.h"
#include "screen/frame_geometry.h"

namespace tale::frontend::terminal {

namespace {

TerminalHostOptions standardOptions(const TerminalLook& look) {
  TerminalHostOptions options;
  options.colours = colourModeFor(look.colours, std::getenv("COLORTERM"), std::getenv("TERM"));
  options.graphics = look.graphics;
  options.utf8 =
      localeSaysUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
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

// The display area's lines [band.first, band.end) of a frame rendered with its border, into
// `out`, which holds the display area (resized to it, when it did not). The terminal shows no
// border, only its colour around the composition, so it shows the display area whole wherever
// the program has moved it (`shift`, screen::horizontalShift), as an image without a border
// does: a crop fixed to the tube would lose the side it moved towards.
void cropDisplayArea(const screen::Image& bordered, int shift, screen::RowBand band,
                     screen::Image& out) {
  out.width = screen::pictureWidth;
  out.height = screen::pictureHeight;
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  const int left = std::clamp(screen::borderWidth + shift, 0, bordered.width - out.width);
  for (int y = std::max(band.first, 0); y < std::min(band.end, out.height); ++y) {
    const uint8_t* row = bordered.pixel(left, screen::borderHeight + y);
    std::copy(row, row + 3 * out.width,
              out.rgb.begin() + 3 * static_cast<ptrdiff_t>(y) * out.width);
  }
}

// A cell's size in pixels, as `columns` x `rows`; a common one where the terminal does not
// say.
TerminalSize cellPixels(TerminalSize size) {
  if (size.pixelWidth <= 0 || size.pixelHeight <= 0 || size.columns <= 0 || size.rows <= 0) {
    return {8, 16};
  }
  return {size.pixelWidth / size.columns, size.pixelHeight / size.rows};
}

}  // namespace

TerminalHost::TerminalHost(pc::Machine& machine, const HostSettings& settings,
                           const TerminalLook& look,
                           std::function<void(const std::string& why)> fellBack)
    : TerminalHost(machine, settings, [&] {
        TerminalHostOptions options = standardOptions(look);
        options.fellBack = std::move(fellBack);
        return options;
      }()) {}

TerminalHost::TerminalHost(pc::Machine& machine, const HostSettings& settings,
                           const TerminalHostOptions& options)
    : machine_(&machine),
      screenOptions_(settings.screen),
      options_(options),
      mode_(options.input, options.output),
      decoder_(options.escapeTimeout) {
  // The terminal does its own scaling: one image dot for each of the screen's dots. The
  // border is there for its colour, which surrounds the display area in the terminal too.
  screenOptions_.scale = 1;
  screenOptions_.aspect = false;
  screenOptions_.border = true;
  chooseGraphics();
}

void TerminalHost::chooseGraphics() {
  switch (options_.graphics) {
    case GraphicsChoice::blocks:
      style_ = PictureStyle::blocks;
      return;
    case GraphicsChoice::symbols:
      style_ = PictureStyle::symbols;
      return;
    case GraphicsChoice::pixels:
    case GraphicsChoice::automatic:
      break;
  }
  std::optional<PixelProtocol> protocol = pixelProtocolFromEnvironment();
  // tmux passes no images on, and answers for itself.
  const bool multiplexed = std::getenv("TMUX") != nullptr;
  // A terminal that is not a terminal would find the questions in its file or pipe.
  const bool answers = !multiplexed && isatty(options_.output);
  std::optional<bool> sixel;
  if (!protocol && !multiplexed) {
    // Terminals that draw sixel images list feature 4 in their device attributes.
    if (!answers) {
      sixel = false;
    } else if (auto attributes = askTerminal(primaryAttributesQuery).attributes) {
      sixel = attributesListSixel(*attributes);
    }
  }
  if (!protocol && sixel == true) protocol = PixelProtocol::sixel;
  // Only a terminal that draws sixel images is asked their largest size, which another might
  // take for a scroll; the attributes again after it, for their answer ends the wait.
  if (answers && protocol == PixelProtocol::sixel) {
    const std::string questions = std::string(sixelGeometryQuery).append(primaryAttributesQuery);
    sixelLimit_ = askTerminal(questions).sixelGeometry;
  }
  // Asked for images, a terminal that does not answer is trusted to show sixel ones.
  if (!protocol && options_.graphics == GraphicsChoice::pixels && !multiplexed &&
      !sixel.has_value()) {
    protocol = PixelProtocol::sixel;
  }
  if (protocol) {
    style_ = PictureStyle::pixels;
    protocol_ = *protocol;
    return;
  }
  // Half blocks draw these pictures' lines and fills more cleanly than symbol art does.
  style_ = PictureStyle::blocks;
  if (options_.graphics == GraphicsChoice::pixels && options_.fellBack) {
    // One line, within 80 columns.
    options_.fellBack(std::string("--graphics pixels: ") +
                      (multiplexed ? "tmux passes no images on" : "the terminal shows no images") +
                      "; drawn in half blocks");
  }
}

TerminalReplies TerminalHost::askTerminal(std::string_view questions) {
  writeAll(options_.output, questions.data(), questions.size());
  std::string reply;
  pc::Clock::time_point deadline = pc::Clock::now() + options_.replyTimeout;
  for (;;) {
    pc::Clock::time_point now = pc::Clock::now();
    if (now >= deadline) break;
    pollfd fd{options_.input, POLLIN, 0};
    if (poll(&fd, 1, pollTimeout(now, deadline)) <= 0) continue;
    char bytes[256];
    ssize_t n = read(options_.input, bytes, sizeof bytes);
    if (n <= 0) break;
    reply.append(bytes, static_cast<size_t>(n));
    if (findReplies(reply).attributes) break;
  }
  TerminalReplies replies = findReplies(reply);
  // Whatever came around the answers was typed.
  decoder_.feed(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(replies.typed.data()),
                                         replies.typed.size()),
                pc::Clock::now(), decoded_);
  return replies;
}

void TerminalHost::showMachine(pc::Machine& machine, const std::string&) {
  machine_ = &machine;
  // What the terminal shows is of the machine before: all of it is drawn again.
  changes_.forget();
  drawn_ = false;
}

void TerminalHost::showNote(const std::string& note) {
  if (note == note_) return;
  note_ = note;
  // Drawn whole again, so that a note gone leaves nothing of itself.
  drawn_ = false;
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
      throw pc::ProgramExit{exit_status::bySignal(signal)};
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
  throw pc::ProgramExit{exit_status::bySignal(SIGHUP)};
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
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

TerminalLayout TerminalHost::layoutOf(TerminalSize size) const {
  if (style_ != PictureStyle::pixels || protocol_ != PixelProtocol::sixel || !sixelLimit_) {
    return layoutFor(size);
  }
  // The picture fills its cells: as many of them as hold an image the terminal draws.
  const TerminalSize cell = cellPixels(size);
  return layoutFor(size, {sixelLimit_->width / cell.columns, sixelLimit_->height / cell.rows});
}

void TerminalHost::present() {
  if (mode_.suspended()) return;
  TerminalSize size = querySize();
  bool resized = !drawn_ || size != drawnSize_;
  const pc::TextGrid& text = machine_->text.shadowGrid();
  screen::ScreenChange change = changes_.take(machine_->video);
  if (!resized && change.none() && text == shownText_) return;
  output_.clear();
  if (resized) appendClearScreen(output_);
  TerminalLayout layout = layoutOf(size);
  if (layout.tooSmall) {
    appendTooSmallNote(output_, size);
    // Whatever was drawn is gone, and the screen is not rendered meanwhile: the next frame
    // that fits is rendered and drawn whole.
    shownFrame_ = CellFrame{};
    changes_.forget();
  } else {
    // The border rows beside a change of the picture's rows stay as they were.
    screen::RowBand rendered = renderer_.renderRows(machine_->video, screenOptions_, bordered_,
                                                    change.frameRows(screenOptions_.border));
    screen::RowBand lines{rendered.first - screen::borderHeight,
                          rendered.end - screen::borderHeight};
    cropDisplayArea(bordered_, screen::horizontalShift(machine_->video), lines, image_);
    const uint8_t* border = bordered_.pixel(0, 0);
    Rgb borderColour{border[0], border[1], border[2]};
    CellFrame frame = shownFrame_;
    bool whole = resized || change.whole || layout != shownLayout_ ||
                 frame.rows != layout.pictureRows + layout.textRowCount ||
                 frame.columns != layout.width;
    std::vector<bool> rows;
    if (whole) {
      frame = composeCells(image_, text, layout);
      rows.assign(static_cast<size_t>(frame.rows), true);
    } else {
      std::vector<bool> changedLines(static_cast<size_t>(image_.height), false);
      for (int y = std::max(lines.first, 0); y < std::min(lines.end, image_.height); ++y)
        changedLines[static_cast<size_t>(y)] = true;
      // A character written or cleared changes the text row it stands on.
      for (int row = 0; row < pc::textRows; ++row) {
        if (text[row] == shownText_[row]) continue;
        for (int y = row * textCellLines; y < (row + 1) * textCellLines; ++y)
          changedLines[static_cast<size_t>(y)] = true;
      }
      rows = rowsShowingLines(image_, layout, changedLines);
      composeRows(image_, text, layout, rows, frame);
    }
    bool pictureChanged =
        std::any_of(rows.begin(), rows.begin() + layout.pictureRows, [](bool b) { return b; });
    if (style_ == PictureStyle::symbols && pictureChanged) {
      graphics_.drawSymbols(image_, layout, frame);
    }
    if (!options_.utf8) keepToAscii(frame);
    if (whole || borderColour != shownBorder_) {
      appendSurround(output_, size, frame, layout.left, layout.top, options_.colours, borderColour);
    }
    if (style_ != PictureStyle::pixels) {
      if (whole) {
        appendFrame(output_, frame, layout.left, layout.top, options_.colours);
      } else {
        appendChangedCells(output_, frame, shownFrame_, layout.left, layout.top, options_.colours);
      }
    } else {
      // The same image again is left as it stands (a blinking cursor redraws the text only).
      // A new one goes over the cells drawn as half blocks, which show where it falls short;
      // text over the picture goes over the image.
      std::string image;
      if (pictureChanged) {
        appendMove(image, layout.pictureLeft, layout.top);
        graphics_.appendPixels(image, image_, layout, frame, protocol_, cellPixels(size).columns,
                               cellPixels(size).rows);
      }
      bool sameImage = !whole && (!pictureChanged || image == shownImage_);
      if (sameImage) {
        appendChangedCells(output_, frame, shownFrame_, layout.left, layout.top, options_.colours,
                           true);
      } else {
        appendFrame(output_, frame, layout.left, layout.top, options_.colours);
        output_ += image;
        CellFrame overlay = frame;
        overlay.rows = layout.pictureRows;
        appendFrame(output_, overlay, layout.left, layout.top, options_.colours, true);
        shownImage_ = std::move(image);
      }
    }
    // Again after every frame, which may have drawn cells of the top row over it.
    if (!note_.empty()) appendNoteLine(output_, size, note_, options_.utf8);
    shownFrame_ = std::move(frame);
    shownLayout_ = layout;
    shownBorder_ = borderColour;
  }
  shownText_ = text;
  if (int error = writeAll(options_.output, output_.data(), output_.size()); error != 0) {
    // Whoever read the output has gone (`tale | head`), or the terminal has: the run is over.
    throw pc::ProgramExit{exit_status::bySignal(error == EPIPE ? SIGPIPE : SIGHUP)};
  }
  drawn_ = true;
  drawnSize_ = size;
}

}  // namespace tale::frontend::terminal
