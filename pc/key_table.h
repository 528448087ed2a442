// The one table of the PC keyboard's keys: what the BIOS gives, as (scan code, character code),
// for each key alone and with Shift, Ctrl or Alt. Every front end turns its host's keys into
// a key of this table and the modifiers held, and the headless front end's key lists name them.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "base/export.h"
#include "pc/key_buffer.h"

namespace tale::pc {

// The keys that are known by a name rather than by the characters they type. The keypad's
// digits and point are the keys with Num Lock on; with it off they are the cursor keys, and
// its 5 is the centre key.
enum class SpecialKey {
  typing,  // a key of the typing block, known by its characters
  escape,
  enter,
  space,
  tab,
  backspace,
  insert,
  del,
  home,
  end,
  pageUp,
  pageDown,
  up,
  down,
  left,
  right,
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
  f11,
  f12,
  keypad0,
  keypad1,
  keypad2,
  keypad3,
  keypad4,
  keypad5,
  keypad6,
  keypad7,
  keypad8,
  keypad9,
  keypadPoint,
  keypadCentre,
  keypadPlus,
  keypadMinus,
  keypadStar,
  keypadSlash,
  keypadEnter,
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool operator==(const Modifiers&) const = default;
};

inline constexpr Modifiers withShift{.shift = true};
inline constexpr Modifiers withCtrl{.ctrl = true};
inline constexpr Modifiers withAlt{.alt = true};

// The columns of a key in the table: alone, with Shift, with Ctrl, with Alt.
inline constexpr std::array<Modifiers, 4> keyColumns = {Modifiers{}, withShift, withCtrl, withAlt};

struct PcKey {
  SpecialKey special = SpecialKey::typing;
  char unshifted = 0;     // the character a typing key (and the space bar) types, else 0
  char shifted = 0;       // and with Shift
  std::string_view name;  // its name in key lists; typing keys are named by their character
  std::array<KeyStroke, keyColumns.size()> strokes{};  // (0, 0) where the BIOS gives nothing
};

// Every key of the table, for the tests that walk it.
std::span<const PcKey> pcKeys();

// What a key gives with the modifiers held. Alt outranks Ctrl and Ctrl outranks Shift, as on
// the PC; a combination the PC has no code for gives the key as the next modifier down has it,
// so that every press is a key.
TALE_EXPORT KeyStroke keyStrokeFor(SpecialKey key, Modifiers held = {});
// The key that types a printable character (0x20 to 0x7E), Shift implied by a shifted one;
// none for other bytes.
TALE_EXPORT std::optional<KeyStroke> keyStrokeForCharacter(char character, Modifiers held = {});
// A key of a key list: one printable character stands for itself ('y' and 'Y' differ); the
// names of the table (esc, enter, space, tab, backspace, ins, del, home, end, pgup, pgdn, up,
// down, left, right, f1 to f12, kp0 to kp9, kp., kp+, kp-, kp*, kp/, kp-enter, kp-centre) and
// comma stand for those keys, in any case; shift-, ctrl- and alt- before one hold those keys.
std::optional<KeyStroke> keyStrokeForName(std::string_view name);

}  // namespace tale::pc
