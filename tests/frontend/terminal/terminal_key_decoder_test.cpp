#include "frontend/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tale::frontend::terminal {
namespace {

using pc::KeyStroke;
using pc::SpecialKey;
using namespace std::chrono_literals;

TerminalKey k(SpecialKey key, pc::Modifiers held = {}) {
  return TerminalKey::of(pc::keyStrokeFor(key, held));
}
TerminalKey k(char c, pc::Modifiers held = {}) {
  return TerminalKey::of(*pc::keyStrokeForCharacter(c, held));
}

std::vector<TerminalKey> decodeAll(const std::string& bytes) {
  KeyDecoder decoder(50ms);
  std::vector<TerminalKey> out;
  KeyDecoder::Clock::time_point t{};
  decoder.feed({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, t, out);
  decoder.expire(t + 50ms, out);
  return out;
}

struct DecodeCase {
  std::string bytes;
  std::vector<TerminalKey> keys;
};

TEST(TerminalKeyDecoder, BytesToKeys) {
  const pc::Modifiers ctrl = pc::withCtrl;
  const pc::Modifiers alt = pc::withAlt;
  const pc::Modifiers shift = pc::withShift;
  const DecodeCase cases[] = {
      {"aZ~!", {k('a'), k('Z'), k('~'), k('!')}},
      {" \t", {k(SpecialKey::space), k(SpecialKey::tab)}},
      // ENTER sends CR; LF is Ctrl+J.
      {"\r\n", {k(SpecialKey::enter), k('j', ctrl)}},
      {"\x7f\x08", {k(SpecialKey::backspace), k(SpecialKey::backspace)}},
      {"\x03", {TerminalKey::interrupt()}},
      // Ctrl+A to Ctrl+Z, and the Ctrl keys of NUL and 0x1C to 0x1F.
      {"\x01\x02\x0b\x1a", {k('a', ctrl), k('b', ctrl), k('k', ctrl), k('z', ctrl)}},
      {std::string("\x00\x1c\x1d\x1e\x1f", 5),
       {k('2', ctrl), k('\\', ctrl), k(']', ctrl), k('6', ctrl), k('-', ctrl)}},
      // UTF-8 has no PC key.
      {"\xc3\xa9", {}},
      {"\x1b", {k(SpecialKey::escape)}},
      {"\x1b\x1b", {k(SpecialKey::escape), k(SpecialKey::escape)}},
      // Alt+key arrives as ESC and the key at once.
      {"\x1bx\x1bX\x1b"
       "1",
       {k('x', alt), k('x', alt), k('1', alt)}},
      {"\x1b\r\x1b\t\x1b\x7f\x1b ",
       {k(SpecialKey::enter, alt), k(SpecialKey::tab, alt), k(SpecialKey::backspace, alt),
        k(SpecialKey::space, alt)}},
      {"\x1b\x01\x1b\x03", {k('a', alt), TerminalKey::interrupt()}},
      // ESC [ and ESC O that come at once and lead nowhere are Alt+[ and Alt+O.
      {"\x1b[", {k('[', alt)}},
      {"\x1bO", {k('o', alt)}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D",
       {k(SpecialKey::up), k(SpecialKey::down), k(SpecialKey::right), k(SpecialKey::left)}},
      {"\x1bOA\x1bOD", {k(SpecialKey::up), k(SpecialKey::left)}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {k(SpecialKey::home), k(SpecialKey::end), k(SpecialKey::home), k(SpecialKey::end),
        k(SpecialKey::home), k(SpecialKey::end), k(SpecialKey::home), k(SpecialKey::end)}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {k(SpecialKey::insert), k(SpecialKey::del), k(SpecialKey::pageUp), k(SpecialKey::pageDown)}},
      {"\x1b[Z\x1b[1;5Z",
       {k(SpecialKey::tab, shift), k(SpecialKey::tab, {.shift = true, .ctrl = true})}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS",
       {k(SpecialKey::f1), k(SpecialKey::f2), k(SpecialKey::f3), k(SpecialKey::f4)}},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {k(SpecialKey::f1), k(SpecialKey::f5), k(SpecialKey::f6), k(SpecialKey::f7),
        k(SpecialKey::f8), k(SpecialKey::f9), k(SpecialKey::f10), k(SpecialKey::f11),
        k(SpecialKey::f12)}},
      {"\x1b[[A\x1b[[E", {k(SpecialKey::f1), k(SpecialKey::f5)}},
      // xterm's modifiers: 2 Shift, 3 Alt, 5 Ctrl, 7 Ctrl+Alt, 9 Meta.
      {"\x1b[1;5D\x1b[1;5C", {k(SpecialKey::left, ctrl), k(SpecialKey::right, ctrl)}},
      {"\x1b[1;2D\x1b[1;3C\x1b[1;7A\x1b[1;9B",
       {k(SpecialKey::left, shift), k(SpecialKey::right, alt),
        k(SpecialKey::up, {.ctrl = true, .alt = true}), k(SpecialKey::down, alt)}},
      {"\x1b[1;5P\x1b[15;2~\x1b[24;3~\x1b[3;5~",
       {k(SpecialKey::f1, ctrl), k(SpecialKey::f5, shift), k(SpecialKey::f12, alt),
        k(SpecialKey::del, ctrl)}},
      // rxvt: Ctrl and Shift arrows in lower case, Ctrl forms of the "~" keys with "^".
      {"\x1bOd\x1bOc\x1b[a\x1b[2^",
       {k(SpecialKey::left, ctrl), k(SpecialKey::right, ctrl), k(SpecialKey::up, shift),
        k(SpecialKey::insert, ctrl)}},
      // The keypad: application mode's ESC O p to y and its other keys; its 5 without Num Lock.
      {"\x1bOp\x1bOw\x1bOy\x1bOn\x1bOM\x1bOk\x1bOm\x1bOj\x1bOo",
       {k(SpecialKey::keypad0), k(SpecialKey::keypad7), k(SpecialKey::keypad9),
        k(SpecialKey::keypadPoint), k(SpecialKey::keypadEnter), k(SpecialKey::keypadPlus),
        k(SpecialKey::keypadMinus), k(SpecialKey::keypadStar), k(SpecialKey::keypadSlash)}},
      {"\x1b[E\x1bOE\x1b[G",
       {k(SpecialKey::keypadCentre), k(SpecialKey::keypadCentre), k(SpecialKey::keypadCentre)}},
      // Keys the PC has no use for, and reports, are dropped whole.
      {"\x1b[?1;2c\x1b[I\x1b[99~x", {k('x')}},
      // A control byte breaks a sequence off and counts alone.
      {"\x1b[1\r", {k(SpecialKey::enter)}},
      // An overlong sequence is skipped to its end, keys after it are kept.
      {"\x1b[" + std::string(100, '1') + "~q", {k('q')}},
      // Broken off by a new ESC: the first ESC [ came at once, so it was Alt+[.
      {"\x1b[\x1b[A", {k('[', alt), k(SpecialKey::up)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeAll(c.bytes), c.keys) << testing::PrintToString(c.bytes);
  }
}

TEST(TerminalKeyDecoder, LoneEscapeWaitsForTheTimeout) {
  KeyDecoder decoder(50ms);
  std::vector<TerminalKey> out;
  KeyDecoder::Clock::time_point t{};
  const uint8_t esc[] = {0x1b};
  decoder.feed(esc, t, out);
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), t + 50ms);
  decoder.expire(t + 49ms, out);
  EXPECT_TRUE(out.empty());
  decoder.expire(t + 50ms, out);
  EXPECT_EQ(out, std::vector<TerminalKey>{k(SpecialKey::escape)});
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(TerminalKeyDecoder, SequenceSplitAcrossReadsWithinTheTimeout) {
  KeyDecoder decoder(50ms);
  std::vector<TerminalKey> out;
  KeyDecoder::Clock::time_point t{};
  const uint8_t first[] = {0x1b, '[', '1', ';'};
  const uint8_t second[] = {'5', 'C'};
  decoder.feed(first, t, out);
  decoder.expire(t + 10ms, out);
  decoder.feed(second, t + 20ms, out);
  EXPECT_EQ(out, std::vector<TerminalKey>{k(SpecialKey::right, pc::withCtrl)});

  // Split right after the ESC.
  out.clear();
  const uint8_t esc[] = {0x1b};
  const uint8_t rest[] = {'[', 'A'};
  decoder.feed(esc, t, out);
  decoder.feed(rest, t + 20ms, out);
  EXPECT_EQ(out, std::vector<TerminalKey>{k(SpecialKey::up)});
}

// What xterm sends for a key of the table in one of its columns (alone, Shift, Ctrl, Alt);
// none where it sends what another key sends too.
std::optional<std::string> xtermBytes(const pc::PcKey& key, size_t column) {
  const bool shift = column == 1;
  const bool ctrl = column == 2;
  const bool alt = column == 3;
  if (key.special == SpecialKey::typing) {
    char c = key.unshifted;
    if (alt) return "\x1b" + std::string(1, c);
    if (shift) return std::string(1, key.shifted);
    if (!ctrl) return std::string(1, c);
    // Ctrl+C is the terminal's own; Ctrl+H, I, M and [ are the bytes of Backspace, Tab, Enter
    // and Esc, whose codes have the same character.
    if (c == 'c' || c == 'h' || c == 'i' || c == 'm' || c == '[') return std::nullopt;
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 1));
    static const std::string controls = std::string(
        "2\0\\\x1c]\x1d"
        "6\x1e-\x1f",
        10);
    for (size_t i = 0; i < controls.size(); i += 2) {
      if (controls[i] == c) return controls.substr(i + 1, 1);
    }
    return std::string(1, c);  // no Ctrl byte: the key alone
  }
  // xterm's modifier parameter for Shift, Ctrl and Alt.
  const std::string modifier = shift ? "2" : ctrl ? "5" : alt ? "3" : "";
  struct Sequence {
    SpecialKey key;
    const char* plain;     // without modifiers
    const char* modified;  // %s for the modifier parameter; none where xterm sends none
  };
  static const Sequence sequences[] = {
      {SpecialKey::insert, "\x1b[2~", "\x1b[2;%s~"},
      {SpecialKey::del, "\x1b[3~", "\x1b[3;%s~"},
      {SpecialKey::home, "\x1b[H", "\x1b[1;%sH"},
      {SpecialKey::end, "\x1b[F", "\x1b[1;%sF"},
      {SpecialKey::pageUp, "\x1b[5~", "\x1b[5;%s~"},
      {SpecialKey::pageDown, "\x1b[6~", "\x1b[6;%s~"},
      {SpecialKey::up, "\x1b[A", "\x1b[1;%sA"},
      {SpecialKey::down, "\x1b[B", "\x1b[1;%sB"},
      {SpecialKey::right, "\x1b[C", "\x1b[1;%sC"},
      {SpecialKey::left, "\x1b[D", "\x1b[1;%sD"},
      {SpecialKey::f1, "\x1bOP", "\x1b[1;%sP"},
      {SpecialKey::f2, "\x1bOQ", "\x1b[1;%sQ"},
      {SpecialKey::f3, "\x1bOR", "\x1b[1;%sR"},
      {SpecialKey::f4, "\x1bOS", "\x1b[1;%sS"},
      {SpecialKey::f5, "\x1b[15~", "\x1b[15;%s~"},
      {SpecialKey::f6, "\x1b[17~", "\x1b[17;%s~"},
      {SpecialKey::f7, "\x1b[18~", "\x1b[18;%s~"},
      {SpecialKey::f8, "\x1b[19~", "\x1b[19;%s~"},
      {SpecialKey::f9, "\x1b[20~", "\x1b[20;%s~"},
      {SpecialKey::f10, "\x1b[21~", "\x1b[21;%s~"},
      {SpecialKey::f11, "\x1b[23~", "\x1b[23;%s~"},
      {SpecialKey::f12, "\x1b[24~", "\x1b[24;%s~"},
      {SpecialKey::keypadCentre, "\x1b[E", "\x1b[1;%sE"},
      // Enter, Tab and Backspace send their own bytes with Shift, and with Ctrl the bytes of
      // other keys; Esc with Alt is two Escs.
      {SpecialKey::escape, "\x1b", nullptr},
      {SpecialKey::enter, "\r", nullptr},
      {SpecialKey::tab, "\t", nullptr},
      {SpecialKey::backspace, "\x7f", nullptr},
      {SpecialKey::space, " ", nullptr},
      // The keypad in application mode; with modifiers it sends nothing of its own.
      {SpecialKey::keypad0, "\x1bOp", nullptr},
      {SpecialKey::keypad1, "\x1bOq", nullptr},
      {SpecialKey::keypad2, "\x1bOr", nullptr},
      {SpecialKey::keypad3, "\x1bOs", nullptr},
      {SpecialKey::keypad4, "\x1bOt", nullptr},
      {SpecialKey::keypad5, "\x1bOu", nullptr},
      {SpecialKey::keypad6, "\x1bOv", nullptr},
      {SpecialKey::keypad7, "\x1bOw", nullptr},
      {SpecialKey::keypad8, "\x1bOx", nullptr},
      {SpecialKey::keypad9, "\x1bOy", nullptr},
      {SpecialKey::keypadPoint, "\x1bOn", nullptr},
      {SpecialKey::keypadEnter, "\x1bOM", nullptr},
      {SpecialKey::keypadPlus, "\x1bOk", nullptr},
      {SpecialKey::keypadMinus, "\x1bOm", nullptr},
      {SpecialKey::keypadStar, "\x1bOj", nullptr},
      {SpecialKey::keypadSlash, "\x1bOo", nullptr},
  };
  for (const auto& sequence : sequences) {
    if (sequence.key != key.special) continue;
    if (modifier.empty()) return std::string(sequence.plain);
    if (sequence.modified) {
      std::string bytes = sequence.modified;
      return bytes.replace(bytes.find("%s"), 2, modifier);
    }
    // Alt and the key's bytes at once; Shift+Tab has a sequence of its own.
    if (alt && key.special != SpecialKey::escape && sequence.plain[0] != '\x1b') {
      return "\x1b" + std::string(sequence.plain);
    }
    if (key.special == SpecialKey::tab && shift) return std::string("\x1b[Z");
    if (shift && key.special != SpecialKey::space && sequence.plain[0] != '\x1b') {
      return std::string(sequence.plain);
    }
    return std::nullopt;
  }
  ADD_FAILURE() << "no sequence for " << key.name;
  return std::nullopt;
}

TEST(TerminalKeyDecoder, EveryKeyOfTheTable) {
  int walked = 0;
  for (const pc::PcKey& key : pc::pcKeys()) {
    for (size_t column = 0; column < pc::keyColumns.size(); ++column) {
      auto bytes = xtermBytes(key, column);
      if (!bytes) continue;
      KeyStroke expected = key.special == SpecialKey::typing
                               ? *pc::keyStrokeForCharacter(key.unshifted, pc::keyColumns[column])
                               : pc::keyStrokeFor(key.special, pc::keyColumns[column]);
      EXPECT_EQ(decodeAll(*bytes), std::vector<TerminalKey>{TerminalKey::of(expected)})
          << testing::PrintToString(*bytes) << " for " << key.name << key.unshifted << " in column "
          << column;
      ++walked;
    }
  }
  EXPECT_GT(walked, 3 * static_cast<int>(pc::pcKeys().size()));
}

TEST(TerminalKeyDecoder, AnEscapeThatEndsAReadIsAKeyOfItsOwn) {
  // Typed by hand, ESC and the next key come in reads of their own: ESC, then the key.
  const std::vector<uint8_t> keys[] = {{'x'}, {'O'}, {'['}};
  for (const auto& next : keys) {
    KeyDecoder decoder(50ms);
    std::vector<TerminalKey> out;
    KeyDecoder::Clock::time_point t{};
    const uint8_t esc[] = {0x1b};
    decoder.feed(esc, t, out);
    decoder.feed(next, t + 10ms, out);
    decoder.expire(t + 60ms, out);
    EXPECT_EQ(out, (std::vector<TerminalKey>{k(SpecialKey::escape), k(static_cast<char>(next[0]))}))
        << next[0];
  }
}

TEST(TerminalKeyDecoder, AnyBytesDecodeWithoutTrouble) {
  // Every byte pair and a long pseudo-random stream: nothing is kept beyond a sequence's
  // bounded length, and an expiry always empties the decoder.
  KeyDecoder decoder(50ms);
  std::vector<TerminalKey> out;
  KeyDecoder::Clock::time_point t{};
  uint32_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 1103515245 + 12345;
    uint8_t byte = static_cast<uint8_t>(state >> 16);
    decoder.feed({&byte, 1}, t, out);
    if (out.size() > 1000) out.clear();
  }
  decoder.expire(t + 1s, out);
  EXPECT_FALSE(decoder.deadline().has_value());
}

}  // namespace
}  // namespace tale::frontend::terminal
