#include "pc/key_table.h"

#include <array>
#include <cctype>
#include <string>

namespace tale::pc {

namespace {

// Scan codes of the PC keyboard for the printable characters 0x20 to 0x7E: the key that
// gives the character, with or without Shift.
constexpr std::array<uint8_t, 95> printableScanCodes = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

struct SpecialEntry {
  SpecialKey key;
  std::string_view name;
  KeyStroke stroke;
};

// Keys without a character give character code 0 and are told apart by their scan code.
constexpr std::array<SpecialEntry, 25> specialKeys = {{
    {SpecialKey::escape, "esc", {0x01, 0x1B}},
    {SpecialKey::enter, "enter", {0x1C, 0x0D}},
    {SpecialKey::space, "space", {0x39, 0x20}},
    {SpecialKey::tab, "tab", {0x0F, 0x09}},
    {SpecialKey::backspace, "backspace", {0x0E, 0x08}},
    {SpecialKey::left, "left", {0x4B, 0}},
    {SpecialKey::right, "right", {0x4D, 0}},
    {SpecialKey::up, "up", {0x48, 0}},
    {SpecialKey::down, "down", {0x50, 0}},
    {SpecialKey::home, "home", {0x47, 0}},
    {SpecialKey::end, "end", {0x4F, 0}},
    {SpecialKey::pageUp, "pgup", {0x49, 0}},
    {SpecialKey::pageDown, "pgdn", {0x51, 0}},
    {SpecialKey::ctrlLeft, "ctrl-left", {0x73, 0}},
    {SpecialKey::ctrlRight, "ctrl-right", {0x74, 0}},
    {SpecialKey::f1, "f1", {0x3B, 0}},
    {SpecialKey::f2, "f2", {0x3C, 0}},
    {SpecialKey::f3, "f3", {0x3D, 0}},
    {SpecialKey::f4, "f4", {0x3E, 0}},
    {SpecialKey::f5, "f5", {0x3F, 0}},
    {SpecialKey::f6, "f6", {0x40, 0}},
    {SpecialKey::f7, "f7", {0x41, 0}},
    {SpecialKey::f8, "f8", {0x42, 0}},
    {SpecialKey::f9, "f9", {0x43, 0}},
    {SpecialKey::f10, "f10", {0x44, 0}},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

KeyStroke keyStrokeFor(SpecialKey key) {
  for (const auto& entry : specialKeys) {
    if (entry.key == key) return entry.stroke;
  }
  return {};
}

std::optional<KeyStroke> keyStrokeForCharacter(char character) {
  auto code = static_cast<unsigned char>(character);
  if (code < 0x20 || code > 0x7E) return std::nullopt;
  return KeyStroke{printableScanCodes[code - 0x20], code};
}

std::optional<KeyStroke> keyStrokeForName(std::string_view name) {
  if (name.size() == 1) return keyStrokeForCharacter(name[0]);
  // A comma separates the keys of a key list, so it has a name of its own.
  if (equalsIgnoringCase(name, "comma")) return keyStrokeForCharacter(',');
  for (const auto& entry : specialKeys) {
    if (equalsIgnoringCase(name, entry.name)) return entry.stroke;
  }
  return std::nullopt;
}

}  // namespace tale::pc
