#include "base/shown_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace tale {
namespace {

TEST(ShownText, ShowsEveryByteThatIsNoPrintableCharacterAsAnEscape) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"Moss and the Moon", "Moss and the Moon"},
      {"a\\b", "a\\b"},  // a backslash stays
      {"", ""},
      // The C0 controls and DEL: a title set, the alternate screen left, a line overwritten.
      {"\x1b]0;PWNED\x07", "\\x1B]0;PWNED\\x07"},
      {"\x1b[?1049l", "\\x1B[?1049l"},
      {std::string("a\0b\r\n\t\x7f", 7), "a\\x00b\\x0D\\x0A\\x09\\x7F"},
      // UTF-8 that is printable stays, in two, three and four bytes.
      {"caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x8C\x99", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x8C\x99"},
      {"\xC2\xA0\xC2\xBF", "\xC2\xA0\xC2\xBF"},  // just past the C1 controls
      // The C1 controls, in UTF-8 and as the bytes a Latin-1 name holds: CSI and OSC.
      {"\xC2\x9B"
       "31m",
       "\\xC2\\x9B31m"},
      {"\xC2\x80\xC2\x9F", "\\xC2\\x80\\xC2\\x9F"},
      {"\x9B"
       "2J\x9D",
       "\\x9B2J\\x9D"},
      // What is not UTF-8: stray continuations, a lead cut short (at the end, and before a
      // character), overlong forms, surrogates, beyond U+10FFFF, bytes that never lead.
      {"\x80\xBF", "\\x80\\xBF"},
      {"ab\xE2\x82", "ab\\xE2\\x82"},
      {"\xE2\x82z", "\\xE2\\x82z"},
      {"\xC0\xAF\xE0\x80\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"\xF8\x88\xFE\xFF", "\\xF8\\x88\\xFE\\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownText(c.bytes), c.shown) << ::testing::PrintToString(c.bytes);
  }
}

TEST(ShownText, AStreamShowsItsTextSoWithItsLinesAndCharactersSplitAcrossWrites) {
  std::ostringstream to;
  {
    ShownTextBuffer buffer(to.rdbuf());
    std::ostream out(&buffer);
    // A character's bytes in two writes stay one character; a line end stays a line end.
    out << "left off 'caf\xC3"
        << "\xA9\x1b[2J'\n";
    out << "two\nlines\n";
    EXPECT_EQ(to.str(), "left off 'caf\xC3\xA9\\x1B[2J'\ntwo\nlines\n");
    // What is cut short shows as what it is when the stream is flushed.
    out << "end \xE2\x82";
    out.flush();
    EXPECT_EQ(to.str().substr(to.str().rfind('\n') + 1), "end \\xE2\\x82");
    out << "\xAC";  // too late to make it whole
  }
  EXPECT_EQ(to.str().substr(to.str().rfind('\n') + 1), "end \\xE2\\x82\\xAC");
}

}  // namespace
}  // namespace tale
