#include "frontend/web/dom_keys.h"

#include <array>

namespace tale::frontend::web {

namespace {

using pc::SpecialKey;

struct NamedKey {
  std::string_view code;
  SpecialKey key;
};

constexpr std::array<NamedKey, 33> namedKeys{{
    {"Escape", SpecialKey::escape},
    {"Enter", SpecialKey::enter},
    {"Space", SpecialKey::space},
    {"Tab", SpecialKey::tab},
    {"Backspace", SpecialKey::backspace},
    {"Insert", SpecialKey::insert},
    {"Delete", SpecialKey::del},
    {"Home", SpecialKey::home},
    {"End", SpecialKey::end},
    {"PageUp", SpecialKey::pageUp},
    {"PageDown", SpecialKey::pageDown},
    {"ArrowUp", SpecialKey::up},
    {"ArrowDown", SpecialKey::down},
    {"ArrowLeft", SpecialKey::left},
    {"ArrowRight", SpecialKey::right},
    {"F1", SpecialKey::f1},
    {"F2", SpecialKey::f2},
    {"F3", SpecialKey::f3},
    {"F4", SpecialKey::f4},
    {"F5", SpecialKey::f5},
    {"F6", SpecialKey::f6},
    {"F7", SpecialKey::f7},
    {"F8", SpecialKey::f8},
    {"F9", SpecialKey::f9},
    {"F10", SpecialKey::f10},
    {"F11", SpecialKey::f11},
    {"F12", SpecialKey::f12},
    {"NumpadEnter", SpecialKey::keypadEnter},
    {"NumpadAdd", SpecialKey::keypadPlus},
    {"NumpadSubtract", SpecialKey::keypadMinus},
    {"NumpadMultiply", SpecialKey::keypadStar},
    {"NumpadDivide", SpecialKey::keypadSlash},
    // Browsers name the keypad's centre with Num Lock off by its digit's code; this one is
    // what some of them send for it.
    {"NumpadClear", SpecialKey::keypadCentre},
}};

// The keypad's digits and point: themselves with Num Lock on, the cursor keys with it off.
struct KeypadKey {
  std::string_view code;
  SpecialKey withNumLock;
  SpecialKey withoutNumLock;
};

constexpr std::array<KeypadKey, 11> keypadKeys{{
    {"Numpad0", SpecialKey::keypad0, SpecialKey::insert},
    {"Numpad1", SpecialKey::keypad1, SpecialKey::end},
    {"Numpad2", SpecialKey::keypad2, SpecialKey::down},
    {"Numpad3", SpecialKey::keypad3, SpecialKey::pageDown},
    {"Numpad4", SpecialKey::keypad4, SpecialKey::left},
    {"Numpad5", SpecialKey::keypad5, SpecialKey::keypadCentre},
    {"Numpad6", SpecialKey::keypad6, SpecialKey::right},
    {"Numpad7", SpecialKey::keypad7, SpecialKey::home},
    {"Numpad8", SpecialKey::keypad8, SpecialKey::up},
    {"Numpad9", SpecialKey::keypad9, SpecialKey::pageUp},
    {"NumpadDecimal", SpecialKey::keypadPoint, SpecialKey::del},
}};

// The typing keys other than letters and digits, by their place, with the character each
// types unshifted on the PC's keyboard.
struct PunctuationKey {
  std::string_view code;
  char character;
};

constexpr std::array<PunctuationKey, 12> punctuationKeys{{
    {"Minus", '-'},
    {"Equal", '='},
    {"BracketLeft", '['},
    {"BracketRight", ']'},
    {"Backslash", '\\'},
    {"IntlBackslash", '\\'},
    {"Semicolon", ';'},
    {"Quote", '\''},
    {"Backquote", '`'},
    {"Comma", ','},
    {"Period", '.'},
    {"Slash", '/'},
}};

// The character a typing key types unshifted, by its code; 0 for any other code.
char typingCharacterOf(std::string_view code) {
  constexpr std::string_view keyPrefix = "Key";
  constexpr std::string_view digitPrefix = "Digit";
  if (code.size() == keyPrefix.size() + 1 && code.starts_with(keyPrefix)) {
    char c = code.back();
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  }
  if (code.size() == digitPrefix.size() + 1 && code.starts_with(digitPrefix)) {
    char c = code.back();
    if (c >= '0' && c <= '9') return c;
  }
  for (const auto& entry : punctuationKeys) {
    if (entry.code == code) return entry.character;
  }
  return 0;
}

bool isPrintable(std::string_view key) {
  return key.size() == 1 && key[0] >= 0x20 && key[0] <= 0x7E;
}

}  // namespace

std::optional<pc::KeyStroke> keyStrokeForDomKey(const DomKeyEvent& event) {
  // The keypad first: its digits type characters too, but are keys of their own on the PC.
  for (const auto& entry : keypadKeys) {
    if (entry.code == event.code) {
      return pc::keyStrokeFor(event.numLock ? entry.withNumLock : entry.withoutNumLock, event.held);
    }
  }
  // The character already shows Shift (and Caps Lock): holding Shift again would undo it.
  if (!event.held.ctrl && !event.held.alt && isPrintable(event.key)) {
    if (auto typed = pc::keyStrokeForCharacter(event.key[0])) return typed;
  }
  for (const auto& entry : namedKeys) {
    if (entry.code == event.code) return pc::keyStrokeFor(entry.key, event.held);
  }
  if (char c = typingCharacterOf(event.code)) return pc::keyStrokeForCharacter(c, event.held);
  return std::nullopt;
}

}  // namespace tale::frontend::web
