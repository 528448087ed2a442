// The shelf in a terminal: a list of titles, the picked one in reverse video, drawn on the
// alternate screen in raw mode, which it gives back while a story is read and takes again when
// it is shown. Ctrl+C leaves the shelf.
#pragma once

#include <optional>
#include <vector>

#include "frontend/terminal/key_decoder.h"
#include "frontend/terminal/terminal_mode.h"
#include "shelf/shelf_session.h"

namespace tale::frontend::terminal {

class TerminalShelf final : public shelf::ShelfScreen {
 public:
  TerminalShelf(int input, int output) : input_(input), output_(output) {}

  void show(const shelf::ShelfView& view) override;
  std::optional<pc::KeyStroke> nextKey() override;
  void giveWayToStory() override { mode_.reset(); }

 private:
  int input_;
  int output_;
  std::optional<TerminalMode> mode_;
  KeyDecoder decoder_;
  std::vector<TerminalKey> pending_;
};

}  // namespace tale::frontend::terminal
