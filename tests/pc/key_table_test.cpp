#include "pc/key_table.h"

#include <gtest/gtest.h>

namespace tale::pc {
namespace {

TEST(KeyTable, NamesOfTheKeyList) {
  struct Case {
    const char* name;
    KeyStroke stroke;
  } cases[] = {
      {"y", {0x15, 'y'}},          {"Y", {0x15, 'Y'}},        {"a", {0x1E, 'a'}},
      {"Z", {0x2C, 'Z'}},          {"m", {0x32, 'm'}},        {"0", {0x0B, '0'}},
      {"1", {0x02, '1'}},          {"!", {0x02, '!'}},        {"?", {0x35, '?'}},
      {"[", {0x1A, '['}},          {"\"", {0x28, '"'}},       {"~", {0x29, '~'}},
      {",", {0x33, ','}},          {"comma", {0x33, ','}},    {"space", {0x39, ' '}},
      {" ", {0x39, ' '}},          {"esc", {0x01, 0x1B}},     {"ESC", {0x01, 0x1B}},
      {"enter", {0x1C, 0x0D}},     {"Enter", {0x1C, 0x0D}},   {"tab", {0x0F, 0x09}},
      {"backspace", {0x0E, 0x08}}, {"up", {0x48, 0}},         {"down", {0x50, 0}},
      {"left", {0x4B, 0}},         {"right", {0x4D, 0}},      {"home", {0x47, 0}},
      {"end", {0x4F, 0}},          {"pgup", {0x49, 0}},       {"PgDn", {0x51, 0}},
      {"f1", {0x3B, 0}},           {"F10", {0x44, 0}},        {"f5", {0x3F, 0}},
      {"ctrl-left", {0x73, 0}},    {"Ctrl-Right", {0x74, 0}},
  };
  for (const auto& c : cases) {
    auto stroke = keyStrokeForName(c.name);
    ASSERT_TRUE(stroke.has_value()) << c.name;
    EXPECT_EQ(*stroke, c.stroke) << c.name;
  }
}

TEST(KeyTable, UnknownNamesAndUnprintableCharacters) {
  for (const char* name : {"", "f11", "f0", "escape", "ctrl", "\t", "\x7F", "ab", "\xE9"}) {
    EXPECT_FALSE(keyStrokeForName(name).has_value()) << name;
  }
  EXPECT_FALSE(keyStrokeForCharacter('\n').has_value());
  EXPECT_FALSE(keyStrokeForCharacter('\x80').has_value());
}

TEST(KeyTable, EveryPrintableCharacterHasAKeyThatGivesIt) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    auto stroke = keyStrokeForCharacter(static_cast<char>(c));
    ASSERT_TRUE(stroke.has_value()) << c;
    EXPECT_EQ(stroke->characterCode, c);
    EXPECT_GE(stroke->scanCode, 0x02) << c;
    EXPECT_LE(stroke->scanCode, 0x39) << c;
  }
  // Upper and lower case share their key.
  for (char c = 'a'; c <= 'z'; ++c) {
    EXPECT_EQ(keyStrokeForCharacter(c)->scanCode,
              keyStrokeForCharacter(static_cast<char>(c - 'a' + 'A'))->scanCode);
  }
}

TEST(KeyTable, SpecialKeysMatchTheirNames) {
  EXPECT_EQ(keyStrokeFor(SpecialKey::escape), *keyStrokeForName("esc"));
  EXPECT_EQ(keyStrokeFor(SpecialKey::pageDown), *keyStrokeForName("pgdn"));
  EXPECT_EQ(keyStrokeFor(SpecialKey::ctrlRight), (KeyStroke{0x74, 0}));
  EXPECT_EQ(keyStrokeFor(SpecialKey::f10), (KeyStroke{0x44, 0}));
}

}  // namespace
}  // namespace tale::pc
