// The shelf in a terminal: a list of titles, the picked one in reverse video, drawn on the
// alternate screen in raw mode, which it gives back while a story is read and takes again when
// it is shown. Ctrl+C leaves the shelf. The signals are a reading's: suspended (SIGTSTP), it
// gives the terminal back until it is continued, then takes it again and draws the list anew,
// as on a resize; SIGINT, SIGTERM, SIGHUP and SIGQUIT end the run (tale::Interrupted), the
// terminal given back first.
#pragma once

#include <optional>
#include <vector>

#include "frontend/terminal/key_decoder.h"
#include "frontend/terminal/signal_pipe.h"
#include "frontend/terminal/terminal_mode.h"
#include "shelf/shelf_session.h"

namespace tale::frontend::terminal {

class TerminalShelf final : public shelf::ShelfScreen {
 public:
  TerminalShelf(int input, int output) : input_(input), output_(output) {}

  void show(const shelf::ShelfView& view) override;
  std::optional<pc::KeyStroke> nextKey() override;
  void giveWayToStory() override;

 private:
  // The list of `shown_` on the terminal's screen as it is now.
  void draw();
  // A signal from the pipe: a resize, a suspend or continue, or the end of the run.
  void handleSignal(int signal);

  int input_;
  int output_;
  // Declared before the terminal mode, so that the terminal is given back first and the
  // signal handlers stay in place until it is. Both live while the shelf is shown.
  std::optional<SignalPipe> signals_;
  std::optional<TerminalMode> mode_;
  std::optional<shelf::ShelfView> shown_;
  KeyDecoder decoder_;
  std::vector<TerminalKey> pending_;
};

}  // namespace tale::frontend::terminal
