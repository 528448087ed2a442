// Browser key events through the one key table: characters from `key` (so the reader's layout
// gives them), everything else from `code`.
#include "frontend/web/dom_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace tale::frontend::web {
namespace {

using pc::KeyStroke;

struct Case {
  const char* what;
  // Physical key, the text it gives, the modifiers and, where a row has a fourth value, Num Lock.
  DomKeyEvent event;
  // Scan code and character; nullopt means that the event gives no PC key at all, unlike a stroke
  // whose character is 0.
  std::optional<KeyStroke> expected;
};

constexpr pc::Modifiers none{};
constexpr pc::Modifiers shift{.shift = true};
constexpr pc::Modifiers ctrl{.ctrl = true};
constexpr pc::Modifiers alt{.alt = true};

// The scan code follows the character where there is one: KeyQ giving "a" expects 0x1E, the PC's A
// key, not Q's 0x10. With Ctrl the character is its low five bits: C is 0x43, giving 0x03, and [
// is 0x5B, giving 0x1B. That last is Escape's character too, so only the scan code, 0x1A against
// 0x01, tells them apart. Numpad4 keeps 0x4B either way; Num Lock decides between '4' and 0.
const Case cases[] = {
    {"a letter", {"KeyA", "a", none}, KeyStroke{0x1E, 'a'}},
    {"a capital", {"KeyA", "A", shift}, KeyStroke{0x1E, 'A'}},
    {"Caps Lock's capital without Shift", {"KeyA", "A", none}, KeyStroke{0x1E, 'A'}},
    {"the layout's letter, not the key's place", {"KeyQ", "a", none}, KeyStroke{0x1E, 'a'}},
    {"a shifted digit", {"Digit1", "!", shift}, KeyStroke{0x02, '!'}},
    {"the space bar", {"Space", " ", none}, KeyStroke{0x39, ' '}},
    {"Ctrl and a letter, by its place", {"KeyC", "c", ctrl}, KeyStroke{0x2E, 0x03}},
    {"Alt and a letter", {"KeyX", "x", alt}, KeyStroke{0x2D, 0}},
    {"Escape", {"Escape", "Escape", none}, KeyStroke{0x01, 0x1B}},
    {"Enter", {"Enter", "Enter", none}, KeyStroke{0x1C, 0x0D}},
    {"Shift and Tab", {"Tab", "Tab", shift}, KeyStroke{0x0F, 0}},
    {"a cursor key", {"ArrowLeft", "ArrowLeft", none}, KeyStroke{0x4B, 0}},
    {"Ctrl and Right, the picture's shift", {"ArrowRight", "ArrowRight", ctrl}, KeyStroke{0x74, 0}},
    {"a function key", {"F1", "F1", none}, KeyStroke{0x3B, 0}},
    {"a keypad digit with Num Lock", {"Numpad4", "4", none, true}, KeyStroke{0x4B, '4'}},
    {"a keypad digit without Num Lock", {"Numpad4", "ArrowLeft", none, false}, KeyStroke{0x4B, 0}},
    {"the keypad's Enter",
     {"NumpadEnter", "Enter", none},
     pc::keyStrokeFor(pc::SpecialKey::keypadEnter)},
    {"a punctuation key by its place with Ctrl", {"BracketLeft", "[", ctrl}, KeyStroke{0x1A, 0x1B}},
    {"a modifier key alone", {"ShiftLeft", "Shift", shift}, std::nullopt},
    {"a key the PC does not have", {"Lang1", "Unidentified", none}, std::nullopt},
};

TEST(DomKeys, EachEventGivesThePcKey) {
  for (const Case& c : cases) {
    // The row's description is printed on a mismatch, since the strokes alone would not say which
    // event failed.
    EXPECT_EQ(keyStrokeForDomKey(c.event), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tale::frontend::web
