/*
 * Holds a constant table with four strokes for each key (alone, Shift, Ctrl, Alt) and answers
 * lookups by special key, by typed character or by key-list name. Small constexpr functions fill
 * the rows from the few values that differ between keys. Each lookup walks the table from the
 * front, so the first row that matches wins, and then leaves the choice of column to strokeOf. A
 * key-list name first loses its modifier prefixes; if one character is left, it goes on to the
 * character lookup.
 */
#include "pc/key_table.h"

#include <cctype>

namespace tale::pc {

namespace {

// A column the BIOS has no code for.
constexpr KeyStroke none{};

// A key that gives no character: its code is the scan code alone.
constexpr KeyStroke code(uint8_t scanCode) {
  return {scanCode, 0};
}

// The letter must be given in lower case, since the other codes are reckoned from 'a'. Ctrl gives
// its place in the alphabet: for 'c' that is 'c' - 'a' + 1 = 3, so Ctrl+C is (0x2E, 3).
constexpr PcKey letter(char c, uint8_t scanCode) {
  auto upper = static_cast<char>(c - 'a' + 'A');
  return {SpecialKey::typing,
          c,
          upper,
          {},
          {{{scanCode, static_cast<uint8_t>(c)},
            {scanCode, static_cast<uint8_t>(upper)},
            {scanCode, static_cast<uint8_t>(c - 'a' + 1)},
            code(scanCode)}}};
}

// A typing key other than a letter; most give nothing with Ctrl.
constexpr PcKey typing(char c, char shifted, uint8_t scanCode, KeyStroke ctrl, KeyStroke alt) {
  // The name stays empty, so these rows are found by their characters and skipped by the name
  // search.
  return {SpecialKey::typing,
          c,
          shifted,
          {},
          {{{scanCode, static_cast<uint8_t>(c)},
            {scanCode, static_cast<uint8_t>(shifted)},
            ctrl,
            alt}}};
}

// Both characters are 0, which hides these rows from the character lookup: '+' is found on the '='
// key, not on the keypad. The space bar needs characters and a name, so its row is written out in
// full.
constexpr PcKey special(SpecialKey key, std::string_view name, KeyStroke plain, KeyStroke shift,
                        KeyStroke ctrl, KeyStroke alt) {
  return {key, 0, 0, name, {{plain, shift, ctrl, alt}}};
}

// A function key: F1 to F10 have their codes in four runs of ten, F11 and F12 came later.
constexpr PcKey function(SpecialKey key, std::string_view name, int n) {
  // Each run is only two codes long here: F12 has i = 1 and gives 0x86, 0x88, 0x8A and 0x8C.
  if (n > 10) {
    auto i = static_cast<uint8_t>(n - 11);
    return special(key, name, code(0x85 + i), code(0x87 + i), code(0x89 + i), code(0x8B + i));
  }
  // F5 has i = 4 and gives 0x3F alone, 0x58 with Shift, 0x62 with Ctrl and 0x6C with Alt.
  auto i = static_cast<uint8_t>(n - 1);
  return special(key, name, code(0x3B + i), code(0x54 + i), code(0x5E + i), code(0x68 + i));
}

// A key of the keypad with Num Lock on: its character alone, the cursor key with Shift.
constexpr PcKey keypad(SpecialKey key, std::string_view name, char c, uint8_t scanCode,
                       KeyStroke ctrl) {
  // The Alt column is empty, so strokeOf falls back to the next modifier held: Alt with keypad 7
  // gives (0x47, '7'), and Alt with Shift gives (0x47, 0).
  return special(key, name, {scanCode, static_cast<uint8_t>(c)}, code(scanCode), ctrl, none);
}

constexpr KeyStroke ch(uint8_t scanCode, char c) {
  return {scanCode, static_cast<uint8_t>(c)};
}

// The codes of the 101-key keyboard as INT 16h reads them.
constexpr std::array keys = {
    special(SpecialKey::escape, "esc", ch(0x01, 0x1B), ch(0x01, 0x1B), ch(0x01, 0x1B), code(0x01)),
    PcKey{SpecialKey::space,
          ' ',
          ' ',
          "space",
          {{ch(0x39, ' '), ch(0x39, ' '), ch(0x39, ' '), ch(0x39, ' ')}}},
    special(SpecialKey::enter, "enter", ch(0x1C, '\r'), ch(0x1C, '\r'), ch(0x1C, '\n'), code(0x1C)),
    special(SpecialKey::tab, "tab", ch(0x0F, '\t'), code(0x0F), code(0x94), code(0xA5)),
    special(SpecialKey::backspace, "backspace", ch(0x0E, '\b'), ch(0x0E, '\b'), ch(0x0E, 0x7F),
            code(0x0E)),
    special(SpecialKey::insert, "ins", code(0x52), code(0x52), code(0x92), code(0xA2)),
    special(SpecialKey::del, "del", code(0x53), code(0x53), code(0x93), code(0xA3)),
    special(SpecialKey::home, "home", code(0x47), code(0x47), code(0x77), code(0x97)),
    special(SpecialKey::end, "end", code(0x4F), code(0x4F), code(0x75), code(0x9F)),
    special(SpecialKey::pageUp, "pgup", code(0x49), code(0x49), code(0x84), code(0x99)),
    special(SpecialKey::pageDown, "pgdn", code(0x51), code(0x51), code(0x76), code(0xA1)),
    special(SpecialKey::up, "up", code(0x48), code(0x48), code(0x8D), code(0x98)),
    special(SpecialKey::down, "down", code(0x50), code(0x50), code(0x91), code(0xA0)),
    special(SpecialKey::left, "left", code(0x4B), code(0x4B), code(0x73), code(0x9B)),
    special(SpecialKey::right, "right", code(0x4D), code(0x4D), code(0x74), code(0x9D)),
    typing('`', '~', 0x29, none, code(0x29)),
    typing('1', '!', 0x02, none, code(0x78)),
    typing('2', '@', 0x03, code(0x03), code(0x79)),
    typing('3', '#', 0x04, none, code(0x7A)),
    typing('4', '$', 0x05, none, code(0x7B)),
    typing('5', '%', 0x06, none, code(0x7C)),
    typing('6', '^', 0x07, ch(0x07, 0x1E), code(0x7D)),
    typing('7', '&', 0x08, none, code(0x7E)),
    typing('8', '*', 0x09, none, code(0x7F)),
    typing('9', '(', 0x0A, none, code(0x80)),
    typing('0', ')', 0x0B, none, code(0x81)),
    typing('-', '_', 0x0C, ch(0x0C, 0x1F), code(0x82)),
    typing('=', '+', 0x0D, none, code(0x83)),
    letter('q', 0x10),
    letter('w', 0x11),
    letter('e', 0x12),
    letter('r', 0x13),
    letter('t', 0x14),
    letter('y', 0x15),
    letter('u', 0x16),
    letter('i', 0x17),
    letter('o', 0x18),
    letter('p', 0x19),
    typing('[', '{', 0x1A, ch(0x1A, 0x1B), code(0x1A)),
    typing(']', '}', 0x1B, ch(0x1B, 0x1D), code(0x1B)),
    letter('a', 0x1E),
    letter('s', 0x1F),
    letter('d', 0x20),
    letter('f', 0x21),
    letter('g', 0x22),
    letter('h', 0x23),
    letter('j', 0x24),
    letter('k', 0x25),
    letter('l', 0x26),
    typing(';', ':', 0x27, none, code(0x27)),
    typing('\'', '"', 0x28, none, code(0x28)),
    typing('\\', '|', 0x2B, ch(0x2B, 0x1C), code(0x2B)),
    letter('z', 0x2C),
    letter('x', 0x2D),
    letter('c', 0x2E),
    letter('v', 0x2F),
    letter('b', 0x30),
    letter('n', 0x31),
    letter('m', 0x32),
    typing(',', '<', 0x33, none, code(0x33)),
    typing('.', '>', 0x34, none, code(0x34)),
    typing('/', '?', 0x35, none, code(0x35)),
    function(SpecialKey::f1, "f1", 1),
    function(SpecialKey::f2, "f2", 2),
    function(SpecialKey::f3, "f3", 3),
    function(SpecialKey::f4, "f4", 4),
    function(SpecialKey::f5, "f5", 5),
    function(SpecialKey::f6, "f6", 6),
    function(SpecialKey::f7, "f7", 7),
    function(SpecialKey::f8, "f8", 8),
    function(SpecialKey::f9, "f9", 9),
    function(SpecialKey::f10, "f10", 10),
    function(SpecialKey::f11, "f11", 11),
    function(SpecialKey::f12, "f12", 12),
    keypad(SpecialKey::keypad7, "kp7", '7', 0x47, code(0x77)),
    keypad(SpecialKey::keypad8, "kp8", '8', 0x48, code(0x8D)),
    keypad(SpecialKey::keypad9, "kp9", '9', 0x49, code(0x84)),
    keypad(SpecialKey::keypad4, "kp4", '4', 0x4B, code(0x73)),
    keypad(SpecialKey::keypad5, "kp5", '5', 0x4C, code(0x8F)),
    keypad(SpecialKey::keypad6, "kp6", '6', 0x4D, code(0x74)),
    keypad(SpecialKey::keypad1, "kp1", '1', 0x4F, code(0x75)),
    keypad(SpecialKey::keypad2, "kp2", '2', 0x50, code(0x91)),
    keypad(SpecialKey::keypad3, "kp3", '3', 0x51, code(0x76)),
    keypad(SpecialKey::keypad0, "kp0", '0', 0x52, code(0x92)),
    keypad(SpecialKey::keypadPoint, "kp.", '.', 0x53, code(0x93)),
    special(SpecialKey::keypadCentre, "kp-centre", code(0x4C), ch(0x4C, '5'), code(0x8F), none),
    special(SpecialKey::keypadPlus, "kp+", ch(0x4E, '+'), ch(0x4E, '+'), code(0x90), code(0x4E)),
    special(SpecialKey::keypadMinus, "kp-", ch(0x4A, '-'), ch(0x4A, '-'), code(0x8E), code(0x4A)),
    special(SpecialKey::keypadStar, "kp*", ch(0x37, '*'), ch(0x37, '*'), code(0x96), code(0x37)),
    special(SpecialKey::keypadSlash, "kp/", ch(0x35, '/'), ch(0x35, '/'), code(0x95), code(0xA4)),
    special(SpecialKey::keypadEnter, "kp-enter", ch(0x1C, '\r'), ch(0x1C, '\r'), ch(0x1C, '\n'),
            code(0xA6)),
};

// Tries the held modifiers from the strongest down and passes over an empty column. Ctrl+Shift+1
// has no Ctrl code and so gives '!', while Ctrl+1 gives a plain '1'. The first column is returned
// untested, so every row has to fill it. The indexes follow the order of keyColumns.
KeyStroke strokeOf(const PcKey& key, Modifiers held) {
  if (held.alt && key.strokes[3] != none) return key.strokes[3];
  if (held.ctrl && key.strokes[2] != none) return key.strokes[2];
  if (held.shift && key.strokes[1] != none) return key.strokes[1];
  return key.strokes[0];
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is defined only for values of unsigned char and EOF; a plain char above 0x7F
    // may be negative, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Takes a modifier's prefix ("ctrl-" and so on) off the front of `name`, unless nothing would
// be left: "ctrl--" is Ctrl and the minus key, a lone "-" is the minus key.
bool takeModifier(std::string_view& name, Modifiers& held) {
  // Pairs a prefix with the member it sets, so that one loop serves all three modifiers.
  struct Prefix {
    std::string_view text;
    bool Modifiers::*flag;
  };
  static constexpr std::array<Prefix, 3> prefixes = {
      {{"shift-", &Modifiers::shift}, {"ctrl-", &Modifiers::ctrl}, {"alt-", &Modifiers::alt}}};
  for (const auto& prefix : prefixes) {
    // Strictly longer, so at least one character remains: "ctrl--" leaves "-", while "ctrl-" stays
    // whole and later matches no key.
    if (name.size() > prefix.text.size() &&
        equalsIgnoringCase(name.substr(0, prefix.text.size()), prefix.text)) {
      name.remove_prefix(prefix.text.size());
      held.*prefix.flag = true;
      return true;
    }
  }
  return false;
}

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const PcKey> pcKeys() {
  return keys;
}

KeyStroke keyStrokeFor(SpecialKey key, Modifiers held) {
  for (const auto& entry : keys) {
    // All typing keys share the value typing, so it cannot single out a row; without the second
    // test it would give the first of them, the '`' key. It gets (0, 0) instead.
    if (entry.special == key && key != SpecialKey::typing) return strokeOf(entry, held);
  }
  return {};
}

std::optional<KeyStroke> keyStrokeForCharacter(char character, Modifiers held) {
  // 0 marks a row without characters, so a zero byte would otherwise match the first such row,
  // Escape.
  if (character == 0) return std::nullopt;
  for (const auto& entry : keys) {
    // Shift may already be held: 'a' with Shift finds this row and strokeOf gives 'A'. Testing the
    // unshifted character first also keeps Shift from being implied for a space, which is the same
    // in both fields.
    if (entry.unshifted == character) return strokeOf(entry, held);
    if (entry.shifted == character) {
      // The character itself needs Shift, but a stronger modifier still decides the column: '^'
      // alone gives (0x07, '^'), and with Ctrl it gives (0x07, 0x1E).
      held.shift = true;
      return strokeOf(entry, held);
    }
  }
  return std::nullopt;
}

std::optional<KeyStroke> keyStrokeForName(std::string_view name) {
  Modifiers held;
  // Prefixes may come in any order, and a repeated one changes nothing. "alt-shift-f1" loses two
  // and leaves "f1" with both flags set, of which Alt wins: (0x68, 0).
  while (takeModifier(name, held)) {
  }
  // Case counts only here, since 'Y' implies Shift. No name in the table is a single character, so
  // none is hidden by this test.
  if (name.size() == 1) return keyStrokeForCharacter(name[0], held);
  // A comma separates the keys of a key list, so it has a name of its own.
  if (equalsIgnoringCase(name, "comma")) return keyStrokeForCharacter(',', held);
  for (const auto& entry : keys) {
    // Typing rows have an empty name; without the first test an empty `name` would match one of
    // them instead of giving none.
    if (!entry.name.empty() && equalsIgnoringCase(name, entry.name)) return strokeOf(entry, held);
  }
  return std::nullopt;
}

}  // namespace tale::pc
