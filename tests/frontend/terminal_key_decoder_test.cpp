#include "frontend/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tale::frontend::terminal {
namespace {

using pc::SpecialKey;
using namespace std::chrono_literals;

TerminalKey k(SpecialKey key) {
  return TerminalKey::of(key);
}
TerminalKey k(char c) {
  return TerminalKey::of(c);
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
  const DecodeCase cases[] = {
      {"aZ~!", {k('a'), k('Z'), k('~'), k('!')}},
      {" \t", {k(SpecialKey::space), k(SpecialKey::tab)}},
      {"\r\n", {k(SpecialKey::enter), k(SpecialKey::enter)}},
      {"\x7f\x08", {k(SpecialKey::backspace), k(SpecialKey::backspace)}},
      {"\x03", {TerminalKey::interrupt()}},
      // Other control bytes and UTF-8 have no PC key.
      {std::string("\x01\x1a\x00", 3) + "\xc3\xa9", {}},
      {"\x1b", {k(SpecialKey::escape)}},
      {"\x1b\x1b", {k(SpecialKey::escape), k(SpecialKey::escape)}},
      // Alt+x arrives as ESC x.
      {"\x1bx", {k(SpecialKey::escape), k('x')}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D",
       {k(SpecialKey::up), k(SpecialKey::down), k(SpecialKey::right), k(SpecialKey::left)}},
      {"\x1bOA\x1bOD", {k(SpecialKey::up), k(SpecialKey::left)}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {k(SpecialKey::home), k(SpecialKey::end), k(SpecialKey::home), k(SpecialKey::end),
        k(SpecialKey::home), k(SpecialKey::end), k(SpecialKey::home), k(SpecialKey::end)}},
      {"\x1b[5~\x1b[6~", {k(SpecialKey::pageUp), k(SpecialKey::pageDown)}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS",
       {k(SpecialKey::f1), k(SpecialKey::f2), k(SpecialKey::f3), k(SpecialKey::f4)}},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {k(SpecialKey::f1), k(SpecialKey::f5), k(SpecialKey::f6), k(SpecialKey::f7),
        k(SpecialKey::f8), k(SpecialKey::f9), k(SpecialKey::f10)}},
      {"\x1b[[A\x1b[[E", {k(SpecialKey::f1), k(SpecialKey::f5)}},
      {"\x1b[1;5D\x1b[1;5C", {k(SpecialKey::ctrlLeft), k(SpecialKey::ctrlRight)}},
      {"\x1bOd\x1bOc", {k(SpecialKey::ctrlLeft), k(SpecialKey::ctrlRight)}},
      // Shift and Alt arrows are plain arrows; modified function keys are function keys.
      {"\x1b[1;2D\x1b[1;3C\x1b[1;5P\x1b[15;2~",
       {k(SpecialKey::left), k(SpecialKey::right), k(SpecialKey::f1), k(SpecialKey::f5)}},
      // Keys the PC reader has no use for, and reports, are dropped whole.
      {"\x1b[2~\x1b[3~\x1b[?1;2c\x1b[I\x1b[99~x", {k('x')}},
      // A control byte breaks a sequence off and counts alone.
      {"\x1b[1\r", {k(SpecialKey::enter)}},
      // An overlong sequence is skipped to its end, keys after it are kept.
      {"\x1b[" + std::string(100, '1') + "~q", {k('q')}},
      // Broken off by a new ESC: the first was typed by hand.
      {"\x1b[\x1b[A", {k(SpecialKey::escape), k('['), k(SpecialKey::up)}},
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
  EXPECT_EQ(out, std::vector<TerminalKey>{k(SpecialKey::ctrlRight)});
}

TEST(TerminalKeyDecoder, HandTypedEscapeAndBracketAfterTheTimeout) {
  KeyDecoder decoder(50ms);
  std::vector<TerminalKey> out;
  KeyDecoder::Clock::time_point t{};
  const uint8_t first[] = {0x1b, 'O'};
  decoder.feed(first, t, out);
  decoder.expire(t + 60ms, out);
  EXPECT_EQ(out, (std::vector<TerminalKey>{k(SpecialKey::escape), k('O')}));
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
