// Keyboard input through the BIOS key buffer: KeyCodes, the key latch, the plain and the
// blinking waits, and the screen shift of Ctrl+Left and Ctrl+Right on a CGA. The blink is timed
// by the host's clock, and the waits sleep in the host between input events.
#pragma once

#include <chrono>
#include <cstdint>

#include "display/raster.h"
#include "display/textwindow.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace tale::display {

// The character code of a key, or its scan code times 256 when the character code is 0.
using KeyCode = uint16_t;

inline constexpr KeyCode keyEscape = 0x001B;
inline constexpr KeyCode keyEnter = 0x000D;
inline constexpr KeyCode keyCtrlLeft = 0x7300;
inline constexpr KeyCode keyCtrlRight = 0x7400;

class Keyboard {
 public:
  // Half a blink period of the cursor.
  static constexpr std::chrono::milliseconds blinkHalfPeriod{250};

  Keyboard(pc::Machine& machine, pc::Host& host, Raster& raster, const TextWindow& window)
      : machine_(machine), host_(host), raster_(raster), window_(window) {}

  KeyCode pollKey();
  KeyCode waitKey();
  KeyCode waitKeyBlinking();
  // Inverts the cursor's underline; the result is the blink half-period in polls of the
  // original (2000 on a CGA, 1000 on a PCjr).
  uint16_t toggleCursor();
  void shiftScreen(KeyCode key);

  KeyCode latchedKey = 0;
  uint8_t hsyncPosition = 44;

 private:
  // Polls, sleeping in the host between input events, until a key comes (true) or the
  // deadline passes (false).
  bool pollUntil(pc::Clock::time_point deadline);

  pc::Machine& machine_;
  pc::Host& host_;
  Raster& raster_;
  const TextWindow& window_;
};

}  // namespace tale::display
