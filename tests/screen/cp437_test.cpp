/*
 * Checks the mapping between screen bytes and Unicode both ways, then turns a whole grid into
 * lines and into one text. Bytes pinned to known characters come first, because the round trip
 * over all 256 bytes would also pass with a table that is wrong but has no duplicates. The grid
 * test then covers where blanks are kept and where they are dropped.
 */
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tale::screen {
namespace {

TEST(Cp437, CharactersToUtf8) {
  struct Case {
    uint8_t byte;
    char32_t codePoint;
    const char* utf8;
  };
  const Case cases[] = {
      {0x41, U'A', "A"},
      {0x82, U'é', "\xC3\xA9"},
      {0xC9, U'╔', "\xE2\x95\x94"},
      {0xDB, U'█', "\xE2\x96\x88"},
      {0xE1, U'ß', "\xC3\x9F"},
      {0x01, U'☺', "\xE2\x98\xBA"},
      {0x7F, U'⌂', "\xE2\x8C\x82"},
      {0xFF, U'\u00A0', "\xC2\xA0"},
      {0x9E, U'₧', "\xE2\x82\xA7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437CodePoint(c.byte), c.codePoint) << int(c.byte);
    const uint8_t bytes[] = {c.byte};
    EXPECT_EQ(cp437ToUtf8(bytes), c.utf8) << int(c.byte);
  }
}

TEST(Cp437, EveryCharacterGivesItsByteAndNoOtherGivesOne) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(cp437Byte(cp437CodePoint(static_cast<uint8_t>(byte))), byte) << byte;
  }
  for (char32_t missing : {U'\u0080', U'€', U'\u00A4', U'\U0001F600'}) {
    EXPECT_EQ(cp437Byte(missing), std::nullopt) << static_cast<uint32_t>(missing);
  }
}

TEST(Cp437, TextGridToLines) {
  pc::TextGrid grid{};
  const std::string hello = "Hello";
  for (size_t i = 0; i < hello.size(); ++i) grid[1][i + 2] = static_cast<uint8_t>(hello[i]);
  grid[1][10] = 0x82;
  // A written space after the last character is dropped from the line just like the untouched zero
  // cells.
  grid[1][11] = ' ';
  grid[3][39] = 0xDB;
  std::vector<std::string> lines = textGridLines(grid);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "  Hello   \xC3\xA9");
  EXPECT_EQ(lines[3], std::string(39, ' ') + "\xE2\x96\x88");
  // The 21 empty rows after row 3 add no newlines, though textGridLines still returns them.
  EXPECT_EQ(textGridText(grid), "\n  Hello   \xC3\xA9\n\n" + std::string(39, ' ') + "\xE2\x96\x88");
}

}  // namespace
}  // namespace tale::screen
