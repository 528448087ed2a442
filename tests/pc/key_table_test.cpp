/*
 * Checks the table that turns key names, characters and special keys with modifiers into key
 * strokes, each a scan code and a character code. The first tests compare names and combinations
 * with fixed codes. The last walks over pcKeys and requires the lookup by key and the lookup by
 * name to agree for each set of modifiers, so a key added to the table is covered without a new
 * case. An empty KeyStroke stands for no code, and a name or character that is not known gives an
 * empty optional.
 */
#include "pc/key_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tale::pc {
namespace {

TEST(KeyTable, NamesOfTheKeyList) {
  struct Case {
    const char* name;
    // The scan code comes first, then the character code, which is 0 for keys that give no
    // character, such as the arrows.
    KeyStroke stroke;
  } cases[] = {
      {"y", {0x15, 'y'}},
      {"Y", {0x15, 'Y'}},
      {"a", {0x1E, 'a'}},
      {"Z", {0x2C, 'Z'}},
      {"m", {0x32, 'm'}},
      {"0", {0x0B, '0'}},
      {"1", {0x02, '1'}},
      {"!", {0x02, '!'}},
      {"?", {0x35, '?'}},
      {"[", {0x1A, '['}},
      {"\"", {0x28, '"'}},
      {"~", {0x29, '~'}},
      {"-", {0x0C, '-'}},
      {",", {0x33, ','}},
      {"comma", {0x33, ','}},
      {"space", {0x39, ' '}},
      {" ", {0x39, ' '}},
      {"esc", {0x01, 0x1B}},
      {"ESC", {0x01, 0x1B}},
      {"enter", {0x1C, 0x0D}},
      {"Enter", {0x1C, 0x0D}},
      {"tab", {0x0F, 0x09}},
      {"backspace", {0x0E, 0x08}},
      {"ins", {0x52, 0}},
      {"del", {0x53, 0}},
      {"up", {0x48, 0}},
      {"down", {0x50, 0}},
      {"left", {0x4B, 0}},
      {"right", {0x4D, 0}},
      {"home", {0x47, 0}},
      {"end", {0x4F, 0}},
      {"pgup", {0x49, 0}},
      {"PgDn", {0x51, 0}},
      {"f1", {0x3B, 0}},
      {"F10", {0x44, 0}},
      {"f5", {0x3F, 0}},
      {"f11", {0x85, 0}},
      {"f12", {0x86, 0}},
      {"kp7", {0x47, '7'}},
      {"kp.", {0x53, '.'}},
      {"kp-", {0x4A, '-'}},
      {"kp-enter", {0x1C, 0x0D}},
      {"kp-centre", {0x4C, 0}},
      // Modifiers before a key, in any order and case.
      {"ctrl-left", {0x73, 0}},
      {"Ctrl-Right", {0x74, 0}},
      {"ctrl-j", {0x24, 0x0A}},
      {"ctrl-a", {0x1E, 0x01}},
      {"CTRL-Z", {0x2C, 0x1A}},
      {"alt-x", {0x2D, 0}},
      {"alt-X", {0x2D, 0}},
      {"alt-1", {0x78, 0}},
      {"alt-0", {0x81, 0}},
      {"shift-tab", {0x0F, 0}},
      {"shift-f1", {0x54, 0}},
      {"ctrl-f12", {0x8A, 0}},
      {"alt-ctrl-left", {0x9B, 0}},
      {"ctrl-alt-left", {0x9B, 0}},
      {"ctrl--", {0x0C, 0x1F}},
      {"alt-comma", {0x33, 0}},
      {"ctrl-enter", {0x1C, 0x0A}},
      {"alt-enter", {0x1C, 0}},
      {"ctrl-c", {0x2E, 0x03}},
  };
  for (const auto& c : cases) {
    auto stroke = keyStrokeForName(c.name);
    // Stops the test here, since the next line would read an empty optional.
    ASSERT_TRUE(stroke.has_value()) << c.name;
    EXPECT_EQ(*stroke, c.stroke) << c.name;
  }
}

TEST(KeyTable, UnknownNamesAndUnprintableCharacters) {
  // A modifier needs a key after it, and exactly one: ctrl- has none and ctrl-ab has two. Only the
  // listed spellings count, so esc is a name and escape is not.
  for (const char* name : {"", "f13", "f0", "escape", "ctrl", "ctrl-", "shift-", "ctrl-ab",
                           "meta-x", "ctrl_a", "\t", "\x7F", "ab", "\xE9", "alt-\xE9"}) {
    EXPECT_FALSE(keyStrokeForName(name).has_value()) << name;
  }
  // Tab, Enter and Esc have keys but are not printable, so they are reached by name and not
  // through this call. The last two are negative where char is signed, and must not slip past the
  // range check.
  for (char c : {'\0', '\n', '\t', '\x1B', '\x7F', '\x80', '\xFF'}) {
    EXPECT_FALSE(keyStrokeForCharacter(c).has_value()) << int(c);
  }
}

TEST(KeyTable, EveryPrintableCharacterHasAKeyThatGivesIt) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    auto stroke = keyStrokeForCharacter(static_cast<char>(c));
    ASSERT_TRUE(stroke.has_value()) << c;
    EXPECT_EQ(stroke->characterCode, c);
    // The range holds the main typing keys, from 1 at 0x02 to the space bar at 0x39. A keypad key
    // gives some of the same characters, but with scan codes above it, such as 0x47 for keypad 7.
    EXPECT_GE(stroke->scanCode, 0x02) << c;
    EXPECT_LE(stroke->scanCode, 0x39) << c;
  }
  // Upper and lower case share their key.
  for (char c = 'a'; c <= 'z'; ++c) {
    // Only the character code tells a from A; both carry scan code 0x1E.
    EXPECT_EQ(keyStrokeForCharacter(c)->scanCode,
              keyStrokeForCharacter(static_cast<char>(c - 'a' + 'A'))->scanCode);
  }
}

TEST(KeyTable, ModifiersFollowThePc) {
  // The strokes are worked out while the table is being built, so each character used here must
  // have a key, or the * would read an empty optional. Ctrl with a letter gives its place in the
  // alphabet: j is the tenth, so 10.
  struct Case {
    const char* what;
    KeyStroke stroke;
    KeyStroke expected;
  } cases[] = {
      {"Ctrl+A to Ctrl+Z are 1 to 26", *keyStrokeForCharacter('a', withCtrl), {0x1E, 1}},
      {"Ctrl+Z", *keyStrokeForCharacter('z', withCtrl), {0x2C, 26}},
      {"Ctrl+J is LF", *keyStrokeForCharacter('j', withCtrl), {0x24, 10}},
      {"a shifted character with Ctrl", *keyStrokeForCharacter('J', withCtrl), {0x24, 10}},
      {"Alt+X", *keyStrokeForCharacter('x', withAlt), {0x2D, 0}},
      {"Alt outranks Ctrl", keyStrokeFor(SpecialKey::left, {.ctrl = true, .alt = true}), {0x9B, 0}},
      {"Ctrl outranks Shift",
       keyStrokeFor(SpecialKey::tab, {.shift = true, .ctrl = true}),
       {0x94, 0}},
      {"Shift+Tab", keyStrokeFor(SpecialKey::tab, withShift), {0x0F, 0}},
      {"Ctrl+Enter", keyStrokeFor(SpecialKey::enter, withCtrl), {0x1C, 0x0A}},
      {"Insert", keyStrokeFor(SpecialKey::insert), {0x52, 0}},
      {"Delete", keyStrokeFor(SpecialKey::del), {0x53, 0}},
      {"Shift+F10", keyStrokeFor(SpecialKey::f10, withShift), {0x5D, 0}},
      {"Ctrl+F1", keyStrokeFor(SpecialKey::f1, withCtrl), {0x5E, 0}},
      {"Alt+F10", keyStrokeFor(SpecialKey::f10, withAlt), {0x71, 0}},
      {"Alt+F12", keyStrokeFor(SpecialKey::f12, withAlt), {0x8C, 0}},
      {"Shift turns a keypad digit into its cursor key",
       keyStrokeFor(SpecialKey::keypad7, withShift),
       {0x47, 0}},
      // Combinations without a code of their own give the key as the next modifier has it.
      {"Ctrl+1 is 1", *keyStrokeForCharacter('1', withCtrl), {0x02, '1'}},
      {"Ctrl+! is !", *keyStrokeForCharacter('!', withCtrl), {0x02, '!'}},
      {"Alt+keypad 7 is 7", keyStrokeFor(SpecialKey::keypad7, withAlt), {0x47, '7'}},
      {"Alt+Shift+keypad 7 is Home",
       keyStrokeFor(SpecialKey::keypad7, {.shift = true, .alt = true}),
       {0x47, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.stroke, c.expected) << c.what;
}

TEST(KeyTable, EveryKeyGivesAKeyWithAnyModifiersAndIsNamed) {
  // Collects the names seen so far; insert reports false for one already there, which shows two
  // keys sharing a name.
  std::set<std::string> names;
  for (const PcKey& key : pcKeys()) {
    std::string name =
        key.special == SpecialKey::typing ? std::string(1, key.unshifted) : std::string(key.name);
    EXPECT_TRUE(names.insert(name).second) << "two keys named " << name;
    EXPECT_NE(key.strokes[0], KeyStroke{}) << name;
    // Bits 1, 2 and 4 stand for Shift, Ctrl and Alt, so 0 to 7 runs through every combination; 5
    // is Shift with Alt.
    for (int bits = 0; bits < 8; ++bits) {
      Modifiers held{.shift = (bits & 1) != 0, .ctrl = (bits & 2) != 0, .alt = (bits & 4) != 0};
      KeyStroke stroke = key.special == SpecialKey::typing
                             ? *keyStrokeForCharacter(key.unshifted, held)
                             : keyStrokeFor(key.special, held);
      // Even a combination without its own code must fall back to some code, never to the empty
      // stroke.
      EXPECT_NE(stroke, KeyStroke{}) << name << " with modifiers " << bits;
      // For the key a and bits 5 this builds shift-alt-a. For the minus key and bits 2 it builds
      // ctrl--, where the last dash is the key itself.
      std::string prefixed = std::string(held.shift ? "shift-" : "") + (held.ctrl ? "ctrl-" : "") +
                             (held.alt ? "alt-" : "") + (name == "," ? "comma" : name);
      auto named = keyStrokeForName(prefixed);
      ASSERT_TRUE(named.has_value()) << prefixed;
      EXPECT_EQ(*named, stroke) << prefixed;
    }
    // Each column that has a code is the one its modifier picks.
    for (size_t column = 0; column < keyColumns.size(); ++column) {
      // For an empty column the lookup falls back to another one, as Alt with keypad 7 gives a
      // plain 7, so comparing it with the empty entry would fail.
      if (key.strokes[column] == KeyStroke{}) continue;
      KeyStroke stroke = key.special == SpecialKey::typing
                             ? *keyStrokeForCharacter(key.unshifted, keyColumns[column])
                             : keyStrokeFor(key.special, keyColumns[column]);
      EXPECT_EQ(stroke, key.strokes[column]) << name << " column " << column;
    }
  }
}

}  // namespace
}  // namespace tale::pc
