// The host of a preview run. It hands the program the keys of the run before, at once and
// without showing the screens between, so that a rebuilt story opens on the page that was being
// read; then it passes each wait on to the front end's host a short slice at a time and ends
// the run when the sources have changed.
#pragma once

#include <functional>
#include <vector>

#include "pc/host.h"
#include "pc/key_buffer.h"

namespace tale::app {

// Thrown from a wait when the sources changed: the run is over, and the preview builds again.
struct SourcesChanged {};

class PreviewHost final : public pc::Host {
 public:
  PreviewHost(pc::Host& shown, std::function<bool()> sourcesChanged,
              std::vector<pc::KeyStroke> replay)
      : shown_(shown), sourcesChanged_(std::move(sourcesChanged)), replay_(std::move(replay)) {}

  pc::Clock::time_point now() override { return shown_.now(); }
  void beginKeyWait(pc::KeyWait kind) override;
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override;

  // The key that ended each wait so far, the replayed ones first.
  const std::vector<pc::KeyStroke>& keysPressed() const { return pressed_; }
  bool replaying() const { return pressed_.size() < replay_.size(); }

 private:
  pc::Host& shown_;
  std::function<bool()> sourcesChanged_;
  std::vector<pc::KeyStroke> replay_;
  std::vector<pc::KeyStroke> pressed_;
  size_t waits_ = 0;
  size_t recordedWait_ = 0;  // the wait whose key is the last of pressed_
};

}  // namespace tale::app
