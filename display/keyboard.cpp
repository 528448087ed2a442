#include "display/keyboard.h"

namespace tale::display {

namespace {

constexpr uint8_t hsyncLowest = 41;
constexpr uint8_t hsyncHighest = 47;

// Blink half-periods of the original, in keyboard polls.
constexpr uint16_t cgaBlinkPolls = 2000;
constexpr uint16_t pcjrBlinkPolls = 1000;

KeyCode keyCodeOf(pc::KeyStroke key) {
  if (key.characterCode != 0) return key.characterCode;
  return static_cast<KeyCode>(key.scanCode << 8);
}

}  // namespace

KeyCode Keyboard::pollKey() {
  if (!machine_.keys.peek()) return latchedKey;
  KeyCode key = keyCodeOf(machine_.keys.read());
  if (!raster_.isPcjr()) shiftScreen(key);
  latchedKey = key;
  return key;
}

KeyCode Keyboard::waitKey() {
  host_.beginKeyWait(pc::KeyWait::plain);
  KeyCode key = pollKey();
  while (key == 0) {
    host_.waitForInput(machine_.keys, pc::Clock::time_point::max());
    key = pollKey();
  }
  latchedKey = 0;
  return key;
}

bool Keyboard::pollUntil(pc::Clock::time_point deadline) {
  while (pollKey() == 0) {
    if (host_.now() >= deadline) return false;
    host_.waitForInput(machine_.keys, deadline);
  }
  return true;
}

KeyCode Keyboard::waitKeyBlinking() {
  host_.beginKeyWait(pc::KeyWait::blinking);
  // The original counted polls for each half of the blink; here the host's clock times it,
  // so that the process sleeps between keys and the blink has the same speed everywhere.
  pc::Clock::time_point deadline = host_.now();
  auto nextHalf = [&] {
    deadline += blinkHalfPeriod;
    // After a long stall the blink starts afresh rather than flickering to catch up.
    if (deadline < host_.now()) deadline = host_.now() + blinkHalfPeriod;
  };
  for (;;) {
    toggleCursor();  // drawn
    nextHalf();
    bool got = false;
    try {
      got = pollUntil(deadline);
    } catch (...) {
      toggleCursor();  // the run ends from inside the wait: leave the screen as it was
      throw;
    }
    toggleCursor();  // removed
    if (got) break;
    nextHalf();
    if (pollUntil(deadline)) break;
  }
  KeyCode key = latchedKey;
  latchedKey = 0;
  return key;
}

uint16_t Keyboard::toggleCursor() {
  const uint16_t polls = raster_.isPcjr() ? pcjrBlinkPolls : cgaBlinkPolls;
  const auto column = static_cast<uint8_t>(static_cast<uint8_t>(window_.cursorColumn) +
                                           static_cast<uint8_t>(window_.leftColumn));
  const auto row = static_cast<uint8_t>(window_.cursorRow);
  // A cursor off the screen has no cell to underline, and its address would lie outside the
  // raster: it is not drawn.
  if (column >= pc::textColumns || row >= pc::textRows) return polls;
  const auto x = static_cast<uint16_t>(4 * column);
  const auto y = static_cast<uint16_t>(8 * static_cast<uint8_t>(row + 1) - 1);
  PixelLocation at = raster_.rawPixelAddress(x, y);
  // Two bytes on a CGA are the cell's four logical pixels; the PCjr needs four.
  const int bytes = raster_.isPcjr() ? 4 : 2;
  for (int i = 0; i < bytes; ++i) {
    PixelLocation byte = at;
    byte.offset = static_cast<uint16_t>(at.offset + i);
    raster_.writeVideo(byte, static_cast<uint8_t>(raster_.readVideo(byte) ^ 0xFF));
  }
  return polls;
}

void Keyboard::shiftScreen(KeyCode key) {
  if (key == keyCtrlRight) {
    if (hsyncPosition <= hsyncLowest) return;
    --hsyncPosition;
  } else if (key == keyCtrlLeft) {
    if (hsyncPosition >= hsyncHighest) return;
    ++hsyncPosition;
  }
  machine_.video.out(pc::port::crtcIndex, pc::crtc::horizontalSyncPosition);
  machine_.video.out(pc::port::crtcData, hsyncPosition);
}

}  // namespace tale::display
