// The one table from the host's keys to the PC keyboard's (scan code, character code) pairs,
// shared by every front end: special keys by name, printable characters as typed, and the
// names of the headless front end's key lists.
#pragma once

#include <optional>
#include <string_view>

#include "pc/key_buffer.h"

namespace tale::pc {

enum class SpecialKey {
  escape,
  enter,
  space,
  tab,
  backspace,
  left,
  right,
  up,
  down,
  home,
  end,
  pageUp,
  pageDown,
  ctrlLeft,
  ctrlRight,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
};

KeyStroke keyStrokeFor(SpecialKey key);
// A printable character (0x20 to 0x7E) as the PC keyboard gives it; none for other bytes.
std::optional<KeyStroke> keyStrokeForCharacter(char character);
// A key of a key list: one printable character stands for itself ('y' and 'Y' differ); the
// names esc, enter, space, tab, backspace, comma, left, right, up, down, home, end, pgup, pgdn,
// ctrl-left, ctrl-right and f1 to f10 stand for those keys, in any case.
std::optional<KeyStroke> keyStrokeForName(std::string_view name);

}  // namespace tale::pc
