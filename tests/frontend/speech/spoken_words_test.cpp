/*
 * Checks how a screen's character grid becomes sentences to be spoken. gridOf builds a grid from a
 * few placed byte strings, and the tests compare what spokenSentences and spokenText make of it.
 * What goes in are codes of the PC's code page and what comes out is UTF-8, so the single byte
 * 0x82 is expected back as the two bytes C3 A9.
 */
#include "frontend/speech/spoken_words.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tale::frontend::speech {
namespace {

// A grid with each text written at its row, from its column.
struct Placed {
  int row;
  int column;
  std::string bytes;
};
pc::TextGrid gridOf(const std::vector<Placed>& texts) {
  // Cells that no text covers stay zero and must be spoken as nothing: the case without texts
  // expects no sentences.
  pc::TextGrid grid{};
  for (const Placed& text : texts) {
    // Nothing wraps to the next row, so a case has to keep column plus length within the grid's
    // width.
    for (size_t i = 0; i < text.bytes.size(); ++i) {
      grid[static_cast<size_t>(text.row)][static_cast<size_t>(text.column) + i] =
          static_cast<uint8_t>(text.bytes[i]);
    }
  }
  return grid;
}

TEST(SpokenWords, ScreensGiveTheirSentences) {
  struct Case {
    const char* what;
    std::vector<Placed> texts;
    std::vector<std::string> sentences;
  };
  const std::vector<Case> cases = {
      {"a picture alone", {}, {}},
      {"blanks and drawing pieces alone",
       {{2, 0, "\xC9\xCD\xCD\xBB"}, {3, 0, "\xB0\xB1\xB2\xDB   \xFE\xFF"}},
       {}},
      {"the rows of a paragraph are joined into its sentences",
       {{18, 0, "Moss looked up at the moon. It was"},
        {19, 0, "round and  white!  \"Hello?\" he said."},
        {20, 0, "Nobody answered"}},
       {"Moss looked up at the moon.", "It was round and white!", "\"Hello?\" he said.",
        "Nobody answered"}},
      {"a blank row ends a sentence that has no stop",
       {{4, 10, "Moss and the Moon"}, {6, 18, "By"}, {7, 14, "Ann Author"}, {9, 12, "(c) 1986"}},
       {"Moss and the Moon", "By Ann Author", "(c) 1986"}},
      {"the monitor question",
       {{24, 0, "Are you using an RGB monitor? (Y/N) "}},
       {"Are you using an RGB monitor?", "(Y/N)"}},
      {"the end, its blanks squeezed", {{24, 16, "THE  END"}}, {"THE END"}},
      {"a stop inside a word does not end a sentence",
       {{18, 0, "It cost 3.50 at the shop...  Then home."}},
       {"It cost 3.50 at the shop...", "Then home."}},
      {"accented letters and symbols of the code page as a person sees them",
       {{18, 0,
         "Caf\x82 \x9C"
         "5 \xE3r\xFD"}},
       {"Caf\xC3\xA9 \xC2\xA3"
        "5 \xCF\x80r\xC2\xB2"}},
      {"control glyphs say their name or nothing, never a control code",
       {{18, 0, "I \x03 you\x07\x1B\x0D\x0A\x08 \x01!"}},
       {"I heart you smiling face !"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spokenSentences(gridOf(c.texts)), c.sentences) << c.what;
  }
}

TEST(SpokenWords, NoCodeBelowASpaceReachesAVoice) {
  std::vector<Placed> texts;
  // Eight rows of 32 columns hold the 256 byte values once each: row 3, column 5 holds 3 * 32 + 5
  // = 101, an 'e'.
  for (int row = 0; row < 8; ++row) {
    std::string bytes;
    for (int column = 0; column < 32; ++column)
      bytes.push_back(static_cast<char>(row * 32 + column));
    texts.push_back({row, 0, bytes});
  }
  const std::string text = spokenText(gridOf(texts));
  EXPECT_FALSE(text.empty());
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and would
  // fail here.
  for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << text;
}

TEST(SpokenWords, TextJoinsTheSentences) {
  // One space goes between sentences, with none after the last.
  EXPECT_EQ(spokenText(gridOf({{18, 0, "One."}, {20, 0, "Two"}})), "One. Two");
  EXPECT_EQ(spokenText(gridOf({})), "");
}

}  // namespace
}  // namespace tale::frontend::speech
