/*
 * Pins the mapping between the editable text of a story or credits file and the bytes a reader
 * gets, in both directions. Tables of cases check encodeSourceText first: the bytes, the line and
 * column kept for each byte, and the one error expected for text that cannot be built. Then
 * decodeToSourceText is checked alone, and last the two are chained on pseudo-random bytes, which
 * must come back unchanged. The line ends are passed to both calls and have to be the same pair
 * for that to hold.
 */
#include "tools/source_text.h"

#include <gtest/gtest.h>

#include <random>

namespace tale::tools {
namespace {

// Copies by range and not through a C string, so NUL bytes inside the credits stay in the
// comparison.
std::string bytesOf(const EncodedText& text) {
  return {text.bytes.begin(), text.bytes.end()};
}

struct EncodeCase {
  const char* what;
  std::string text;
  LineEnds ends;
  std::string bytes;
};

TEST(SourceText, EncodesTextIntoTheReadersBytes) {
  const EncodeCase cases[] = {
      {"LF ends become CR", "One.\nTwo.\n", storyLineEnds, "One.\rTwo.\r"},
      {"CR LF ends become CR", "One.\r\nTwo.\r\n", storyLineEnds, "One.\rTwo.\r"},
      {"a story's last line without its end", "]A[x", storyLineEnds, "]A[x"},
      {"a joined line end builds to nothing", "]A[\\\n", storyLineEnds, "]A["},
      {"code page 437 letters and box drawing", "Café ü─░\n", storyLineEnds,
       "Caf\x82 \x81\xC4\xB0\r"},
      {"escapes", "\\\\ \\x00\\x1b\\xFF\n", storyLineEnds, std::string("\\ \0\x1B\xFF\r", 6)},
      {"notes build to nothing, their line end too", "# a note\nText\n# another", storyLineEnds,
       "Text\r"},
      {"a '#' inside a line is text", "a #b\n", storyLineEnds, "a #b\r"},
      {"every credits line ends with NUL", "Title\nBy\nThird", creditsLineEnds,
       std::string("Title\0By\0Third\0", 15)},
      {"an empty credits line", "T\n\nX\n", creditsLineEnds, std::string("T\0\0X\0", 5)},
      {"credits that end without a NUL", "T\nA\\\n", creditsLineEnds, std::string("T\0A", 3)},
      {"nothing", "", creditsLineEnds, ""},
  };
  for (const EncodeCase& c : cases) {
    EncodedText encoded = encodeSourceText(c.text, c.ends);
    EXPECT_TRUE(encoded.ok()) << c.what;
    EXPECT_EQ(bytesOf(encoded), c.bytes) << c.what;
    EXPECT_EQ(encoded.places.size(), encoded.bytes.size()) << c.what;
  }
}

TEST(SourceText, CountsPlacesInCharacters) {
  EncodedText encoded = encodeSourceText("é\\x41b\n\nc", storyLineEnds);
  ASSERT_EQ(encoded.bytes.size(), 6u);
  // é is two UTF-8 bytes but one column, and the escape \x41 fills columns 2 to 5 while giving one
  // byte, so b stands at column 6 and its line end at 7. The empty line still has a place for its
  // own end, 2:1.
  const std::pair<int, int> want[] = {{1, 1}, {1, 2}, {1, 6}, {1, 7}, {2, 1}, {3, 1}};
  for (size_t i = 0; i < encoded.places.size(); ++i) {
    EXPECT_EQ(encoded.places[i].line, want[i].first) << i;
    EXPECT_EQ(encoded.places[i].column, want[i].second) << i;
  }
}

struct ErrorCase {
  std::string text;
  int line;
  int column;
  const char* says;
};

TEST(SourceText, TextThatCannotBeBuiltIsAnErrorAtItsPlace) {
  const ErrorCase cases[] = {
      {"ok\nprice: 5 €\n", 2, 10, "'€' (U+20AC) is not a character of the screen's code page 437"},
      {"a\\qb", 1, 2, "unknown escape"},
      {"a\\x4", 1, 2, "unknown escape"},
      {"ab\xE9t\xC3", 1, 3, "byte E9 is not UTF-8"},
      {"\xC0\xAF", 1, 1, "byte C0 is not UTF-8"},      // an overlong '/'
      {"\xED\xA0\x80", 1, 1, "byte ED is not UTF-8"},  // a surrogate
      {"a\tb", 1, 2, "control character U+0009: write \\x09 for its byte"},
      {"line\rmore", 1, 5, "control character U+000D"},  // a CR that ends no line
      {"😀", 1, 1, "(U+1F600) is not a character"},
  };
  for (const ErrorCase& c : cases) {
    EncodedText encoded = encodeSourceText(c.text, storyLineEnds);
    // Exactly one, even where more is wrong: "ab\xE9t\xC3" also ends in a broken byte, yet just
    // the E9 at column 3 is reported.
    ASSERT_EQ(encoded.diagnostics.size(), 1u) << c.text;
    const Diagnostic& d = encoded.diagnostics[0];
    EXPECT_EQ(d.severity, Severity::error) << c.text;
    EXPECT_EQ(d.line, c.line) << c.text;
    EXPECT_EQ(d.column, c.column) << c.text;
    EXPECT_NE(d.message.find(c.says), std::string::npos) << d.message;
  }
}

TEST(SourceText, DecodesOddBytesIntoEscapes) {
  // The length keeps all 14 bytes. Each # that opens a line must come out as \x23, or it would
  // encode as a note and vanish, and the last line, which has no CR, gets a joined end.
  const std::string story("#1 \\ \x82\x01\xFF\r#\r]A[", 14);
  EXPECT_EQ(
      decodeToSourceText(std::span(reinterpret_cast<const uint8_t*>(story.data()), story.size()),
                         storyLineEnds),
      "\\x231 \\\\ é\\x01\\xFF\n\\x23\n]A[\\\n");
}

TEST(SourceText, AnyBytesComeBackFromTheirText) {
  // A fixed seed, so a failing round fails again on the next run.
  std::mt19937 random(17);
  for (int round = 0; round < 400; ++round) {
    // Bytes drawn mostly from the ones that mean something to the text form.
    const uint8_t special[] = {0, '\r', '\n', '\\', '#', 'x', ']', '[', 0xFF, 0x82, ' '};
    std::vector<uint8_t> bytes(random() % 40);
    for (uint8_t& b : bytes) {
      b = random() % 2 ? special[random() % std::size(special)] : static_cast<uint8_t>(random());
    }
    // Both forms get the same bytes, so each also meets the other's line end as an ordinary byte
    // to escape.
    for (LineEnds ends : {storyLineEnds, creditsLineEnds}) {
      const std::string text = decodeToSourceText(bytes, ends);
      EncodedText encoded = encodeSourceText(text, ends);
      EXPECT_TRUE(encoded.ok()) << text;
      EXPECT_EQ(encoded.bytes, bytes) << text;
    }
  }
}

}  // namespace
}  // namespace tale::tools
