// The terminal front end: shows the emulated screen in the terminal it runs in (the picture in
// 24-bit or 256-colour half blocks, the text as real characters) and takes the PC's keys from
// it. It sleeps in poll() while the program waits, and gives the terminal back on every way
// out: the program's end, Ctrl+C, any signal that ends the process, a reader of its output
// that has gone, or an exception; and for the while that the process is suspended.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/host_settings.h"
#include "frontend/reading_host.h"
#include "frontend/terminal/key_decoder.h"
#include "frontend/terminal/picture_graphics.h"
#include "frontend/terminal/signal_pipe.h"
#include "frontend/terminal/terminal_colour.h"
#include "frontend/terminal/terminal_layout.h"
#include "frontend/terminal/terminal_look.h"
#include "frontend/terminal/terminal_mode.h"
#include "frontend/terminal/terminal_replies.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "screen/screen_image.h"
#include "screen/video_changes.h"

namespace tale::frontend::terminal {

struct TerminalHostOptions {
  int input = STDIN_FILENO;
  int output = STDOUT_FILENO;
  ColourMode colours = ColourMode::trueColour;
  std::chrono::steady_clock::duration escapeTimeout = std::chrono::milliseconds(50);
  // How long the terminal is given to answer what it is asked: long enough for a terminal
  // across a network; a terminal that never answers costs this once a question.
  std::chrono::steady_clock::duration replyTimeout = std::chrono::milliseconds(250);
  // Automatic and pixels ask the terminal what it shows (pixels trusts that it can).
  GraphicsChoice graphics = GraphicsChoice::blocks;
  // Whether the terminal takes UTF-8; else the frame keeps to ASCII.
  bool utf8 = true;
  // Told why, when the picture is drawn otherwise than `graphics` asked.
  std::function<void(const std::string& why)> fellBack{};
};

class TerminalHost : public ReadingHost {
 public:
  // On standard input and output, with the colours `look` asks for or else those that
  // COLORTERM promises. Throws std::runtime_error when standard input is not a terminal.
  TerminalHost(pc::Machine& machine, const HostSettings& settings, const TerminalLook& look,
               std::function<void(const std::string& why)> fellBack = {});
  TerminalHost(pc::Machine& machine, const HostSettings& settings,
               const TerminalHostOptions& options);

  pc::Clock::time_point now() override { return pc::Clock::now(); }
  void beginKeyWait(pc::KeyWait kind) override;
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override;
  void showMachine(pc::Machine& machine, const std::string& title) override;
  // A status line over the terminal's top row.
  void showNote(const std::string& note) override;

 private:
  // Draws the screen when it or the terminal's size changed since the last time.
  void present();
  TerminalSize querySize() const;
  // How the picture area is drawn, from the choice and what the terminal says of itself.
  void chooseGraphics();
  // What the terminal answers to `questions`, the last of which asks its device attributes,
  // whose answer ends the wait; else the wait ends at a bound, which a terminal that answers
  // nothing costs once. Keys typed meanwhile are kept.
  TerminalReplies askTerminal(std::string_view questions);
  // The layout for the terminal's size, with the picture no larger than the images it draws.
  TerminalLayout layoutOf(TerminalSize size) const;
  // Puts decoded keys into the BIOS buffer; true when there were any.
  bool deliver(pc::KeyBuffer& keys);
  // A signal from the pipe: a resize, a suspend or continue, or the end of the run.
  void handleSignal(int signal);
  void readInput();

  pc::Machine* machine_;
  screen::ScreenOptions screenOptions_;
  TerminalHostOptions options_;
  // Declared before the terminal mode, so that the terminal is given back first and the
  // signal handlers stay in place until it is.
  SignalPipe signals_;
  TerminalMode mode_;
  KeyDecoder decoder_;
  std::vector<TerminalKey> decoded_;
  enum class PictureStyle { blocks, symbols, pixels };
  PictureStyle style_ = PictureStyle::blocks;
  PixelProtocol protocol_ = PixelProtocol::sixel;
  // The largest sixel image the terminal draws, where it said.
  std::optional<screen::PixelSize> sixelLimit_;
  PictureGraphics graphics_;
  screen::ScreenRenderer renderer_;
  // What changed since the last frame drawn, so that a frame costs what it changes.
  screen::VideoChanges changes_;
  screen::Image bordered_;  // the screen as rendered, with its border
  screen::Image image_;     // its display area
  std::string output_;
  std::string note_;
  std::string shownImage_;  // the picture as last sent as an image, with its place
  // The frame as the terminal shows it: its cells, where and what they were made of.
  CellFrame shownFrame_;
  TerminalLayout shownLayout_;
  Rgb shownBorder_{};
  pc::TextGrid shownText_{};
  bool drawn_ = false;
  TerminalSize drawnSize_{};
};

}  // namespace tale::frontend::terminal
