// A browser's key events to the PC keyboard's keys, through the one key table. A printable
// character without Ctrl or Alt comes from the event's `key`, so that the reader's own
// keyboard layout and Shift give it; every other key (and any key with Ctrl or Alt) from its
// `code`, the key's place on a PC keyboard.
#pragma once

#include <optional>
#include <string_view>

#include "pc/key_buffer.h"
#include "pc/key_table.h"

namespace tale::frontend::web {

struct DomKeyEvent {
  std::string_view code;  // KeyboardEvent.code: "KeyA", "Digit1", "Escape", "Numpad4", ...
  std::string_view key;   // KeyboardEvent.key: "a", "A", "Escape", "ArrowLeft", ...
  pc::Modifiers held;
  bool numLock = true;  // getModifierState("NumLock"): the keypad's digits or its cursor keys
};

// The PC key of a key-down; none for the modifier keys themselves and for keys the PC
// keyboard does not have.
std::optional<pc::KeyStroke> keyStrokeForDomKey(const DomKeyEvent& event);

}  // namespace tale::frontend::web
