/*
 * Checks how the locale decides whether the terminal takes UTF-8, and what keepToAscii leaves of a
 * frame when it does not. The locale values are passed as arguments, so the table runs without
 * touching the environment.
 */
#include "frontend/terminal/terminal_charset.h"

#include <gtest/gtest.h>

namespace tale::frontend::terminal {
namespace {

TEST(TerminalCharset, TheFirstLocaleVariableSetRules) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, "en_GB.UTF-8", true},
      {nullptr, nullptr, "C.utf8", true},
      {"C", nullptr, "en_GB.UTF-8", false},      // LC_ALL overrides
      {"", "de_DE.UTF-8", "C", true},            // an empty one does not count
      {nullptr, "POSIX", "en_US.UTF-8", false},  // LC_CTYPE before LANG
      {nullptr, nullptr, "en_US.ISO-8859-1", false},
      {nullptr, nullptr, nullptr, false},  // the C locale
  };
  for (const auto& c : cases) {
    EXPECT_EQ(localeSaysUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(TerminalCharset, AsciiOnlyKeepsThePictureAndMarksOtherGlyphs) {
  CellFrame frame{3, 1, {}};
  Rgb red{0xAA, 0, 0};
  Rgb blue{0, 0, 0xAA};
  frame.cells = {Cell{"\u2580", red, blue, false, true}, Cell{"\u00E9", red, blue, false, false},
                 Cell{"a", red, blue, false, false}};
  keepToAscii(frame);
  // The half block had red over blue. A space shows nothing but its background, so the picture
  // cell takes its foreground red for both colours, where a text glyph outside ASCII becomes "?"
  // instead.
  EXPECT_EQ(frame.at(0, 0), (Cell{" ", red, red, false, true}));
  EXPECT_EQ(frame.at(1, 0).glyph, "?");
  EXPECT_EQ(frame.at(2, 0).glyph, "a");
}

}  // namespace
}  // namespace tale::frontend::terminal
