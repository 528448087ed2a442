// The host a front end gives the reader. Beside the program's seam it takes what the reader's
// own commands ask of the window or terminal a run is shown in: the next run, shown in the same
// place (a preview's rebuilds, a story dropped on the window), so that the window is not
// closed and opened again between them; a short note over the screen; and what was dropped on
// the window.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "pc/host.h"
#include "pc/machine.h"

namespace tale::frontend {

class ReadingHost : public pc::Host {
 public:
  // From now on the screens shown are those of `machine`, a story titled `title` (UTF-8, may be
  // empty). The last frame of the run before stays until the new run draws its first.
  virtual void showMachine(pc::Machine& machine, const std::string& title) = 0;
  // One line over the screen, such as a build's first error, until an empty note clears it.
  virtual void showNote(const std::string& note) = 0;
  // What was dropped on the window when the drop ended the run (with status 0), once; none
  // when the run ended otherwise.
  virtual std::optional<std::filesystem::path> takeDropped() { return std::nullopt; }
  // Whether the reader ended the run by closing the window (which leaves a shelf too).
  virtual bool closedByReader() const { return false; }
};

}  // namespace tale::frontend
