#include "reader/word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/raster.h"
#include "pc/key_table.h"
#include "support/fake_host.h"
#include "support/screen_text.h"

namespace tale::reader {
namespace {

using testing::rowTrimmed;

// The story window of the reader, with a word wrap over it and a key for every page turn.
struct StoryWindow {
  StoryWindow()
      : raster(machine),
        text(machine.text),
        keyboard(machine, host, raster, text.window),
        wordWrap(text, keyboard) {
    raster.initDisplay();
    text.setTextWindow(0, 40, 18, 25);
    text.setTextColour();
    wordWrap.resetWordState();
    for (int i = 0; i < 20; ++i) host.script.push_back({*pc::keyStrokeForName("space"), {}});
  }

  // Writes the text; the rows 18 to 24 at the end, and the rows as they were at each page turn.
  std::vector<std::string> write(const std::string& story) {
    host.onWait = [this](size_t, pc::KeyWait) { pages.push_back(rows()); };
    for (char c : story) wordWrap.putStoryChar(static_cast<uint8_t>(c), 0);
    return rows();
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int r = 18; r < 25; ++r) out.push_back(rowTrimmed(machine.text.shadowGrid(), r));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }

  pc::Machine machine{pc::MachineConfig{}};
  testing::FakeHost host;
  display::Raster raster;
  display::TextOutput text;
  display::Keyboard keyboard;
  WordWrap wordWrap;
  std::vector<std::vector<std::string>> pages;
};

std::string letters(size_t n, char c = 'a') {
  return std::string(n, c);
}

TEST(WordWrap, WordThatWouldReachTheLastColumnMoves) {
  struct Case {
    std::string story;
    std::vector<std::string> rows;
  } cases[] = {
      // 33 letters, a blank and six letters: the sixth letter would take column 39.
      {letters(33) + " " + letters(6, 'b'), {letters(33), letters(6, 'b')}},
      // With five letters the word stays, and the blank that follows takes column 39.
      {letters(33) + " " + letters(5, 'b') + " c", {letters(33) + " " + letters(5, 'b'), "c"}},
      // A row without a blank is cut at the last column.
      {letters(45), {letters(40), letters(5)}},
      // Two letters, a blank, 45 letters, a blank, a letter: three rows.
      {"xy " + letters(45) + " z", {"xy", letters(40), letters(5) + " z"}},
      // CR LF ends a line like CR: the LF takes no column.
      {"one\r\ntwo", {"one", "two"}},
  };
  for (const Case& c : cases) {
    StoryWindow w;
    EXPECT_EQ(w.write(c.story), c.rows) << c.story;
  }
}

TEST(WordWrap, SevenFullRowsTurnThePageAtTheLineBreakOutOfTheLastRow) {
  StoryWindow w;
  std::string story;
  for (int r = 0; r < 7; ++r) story += "row" + std::to_string(r) + "\r";
  story += "next";
  EXPECT_EQ(w.write(story), (std::vector<std::string>{"next"}));
  ASSERT_EQ(w.pages.size(), 1u);
  EXPECT_EQ(w.pages[0].size(), 7u);
  EXPECT_EQ(w.pages[0][6], "row6");
}

TEST(WordWrap, MovedWordBeginsTheNewPage) {
  StoryWindow w;
  std::string story;
  for (int r = 0; r < 6; ++r) story += "r\r";
  story += letters(30) + " " + letters(12, 'w');
  EXPECT_EQ(w.write(story), (std::vector<std::string>{letters(12, 'w')}));
  ASSERT_EQ(w.pages.size(), 1u);
  EXPECT_EQ(w.pages[0][6], letters(30)) << "the word was blanked from the old page";
}

TEST(WordWrap, SentenceEndsOnTheLastTwoRows) {
  struct Case {
    int rowsBefore;  // full CR-ended rows before the sentence
    std::string end;
    size_t pageTurns;
    std::vector<std::string> rows;
  } cases[] = {
      // On row 23 a blank after the '.' waits, then takes column 0 of the new page.
      {5, "End. Next", 1, {" Next"}},
      // Followed by a CR the new page starts with an empty row.
      {5, "End.\rNext", 1, {"", "Next"}},
      // On row 24 likewise.
      {6, "End. Next", 1, {" Next"}},
      // On rows 18 to 22 no page turns.
      {4, "End. Next", 0, {"r", "r", "r", "r", "End. Next"}},
      // An ellipsis is split: the page turns before the second '.'.
      {5, "Wait...", 1, {".."}},
  };
  for (const Case& c : cases) {
    StoryWindow w;
    std::string story;
    for (int r = 0; r < c.rowsBefore; ++r) story += "r\r";
    EXPECT_EQ(w.write(story + c.end), c.rows) << c.rowsBefore << " " << c.end;
    EXPECT_EQ(w.pages.size(), c.pageTurns) << c.rowsBefore << " " << c.end;
  }
}

TEST(WordWrap, FullStopForTheLastColumnOfRowTwentyTwo) {
  StoryWindow w;
  std::string story = "r\rr\rr\rr\r" + letters(30) + " " + letters(8, 'w') + ".";
  EXPECT_EQ(w.write(story), (std::vector<std::string>{letters(8, 'w') + "."}));
  ASSERT_EQ(w.pages.size(), 1u);
  EXPECT_EQ(w.pages[0].back(), letters(30)) << "blanked from the blank on";
}

TEST(WordWrap, EscapeAtAPageTurnIsReturned) {
  StoryWindow w;
  w.host.script.clear();
  w.host.script.push_back({*pc::keyStrokeForName("esc"), {}});
  std::string story;
  for (int r = 0; r < 7; ++r) story += "r\r";
  display::KeyCode last = 0;
  for (char c : story) last = w.wordWrap.putStoryChar(static_cast<uint8_t>(c), 0);
  EXPECT_EQ(last, 0x1B) << "the CR out of row 24 turned the page with ESC";
  EXPECT_EQ(w.wordWrap.putStoryChar('x', 0), 0);
}

TEST(WordWrap, WordLengthWrapsInsideTheBuffer) {
  StoryWindow w;
  w.write(letters(300) + "\t");
  EXPECT_EQ(w.wordWrap.state.wordLength, 21) << "reset at every line break";
  StoryWindow v;
  v.write("\t" + std::string(300, '\n'));
  EXPECT_EQ(v.wordWrap.state.wordLength, static_cast<uint8_t>(301));
}

}  // namespace
}  // namespace tale::reader
