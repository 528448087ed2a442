// What of the screen changed since a front end last drew it: a copy of the video memory and
// of the registers that the screen image depends on, compared at each look. So that a
// blinking cursor costs the rows it touches, not a whole frame, wherever the screen is shown.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/export.h"
#include "pc/video_adapter.h"
#include "screen/frame_geometry.h"

namespace tale::screen {

struct ScreenChange {
  // Everything may have changed: the first look, a register, or the memory's size.
  bool whole = false;
  // Otherwise the picture rows (0 to 199) whose memory changed; empty when none did.
  RowBand pictureRows;
  bool none() const { return !whole && pictureRows.empty(); }
  // The frame rows to draw anew for a frame with or without the border.
  TALE_EXPORT RowBand frameRows(bool border) const;
};

class VideoChanges {
 public:
  // What changed since the last call (or since forget()), taking the adapter as it is now as
  // the next call's reference. The memory itself is compared, not the adapter's count of
  // writes, so that another adapter (a story read after another) is never taken for the
  // last one.
  TALE_EXPORT ScreenChange take(const pc::VideoAdapter& video);
  // The next call to take() says the whole screen changed.
  void forget() { known_ = false; }

 private:
  struct Registers {
    uint8_t mode = 0;
    uint8_t modeControl = 0;
    uint8_t colourSelect = 0;
    std::array<uint8_t, pc::crtc::registerCount> crtc{};
    bool operator==(const Registers&) const = default;
  };
  static Registers registersOf(const pc::VideoAdapter& video);

  bool known_ = false;
  Registers registers_;
  std::vector<uint8_t> memory_;
};

}  // namespace tale::screen
