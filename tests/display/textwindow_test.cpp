/*
 * Checks how text is placed through a window on the 40 by 25 screen: wrapping, centring, clearing
 * and the cursor. The window keeps its cursor column relative to its left edge and its row as a
 * screen row, while the machine's text cursor holds the screen position of both. Most results are
 * read from the shadow grid of characters, and cursor fields are checked beside it, because their
 * high bytes can survive an operation and affect the next one.
 */
#include "display/textwindow.h"

#include <gtest/gtest.h>

#include <string>

#include "display/raster.h"
#include "pc/machine.h"
#include "support/screen_text.h"

namespace tale::display {
namespace {

class TextWindowTest : public ::testing::Test {
 protected:
  TextWindowTest() {
    raster.initDisplay();
    out.setTextColour();
  }

  std::string row(int r) const { return testing::rowText(machine.text.shadowGrid(), r); }
  // Writes 1000 characters, relying on the wrap at each row's end. It leaves a full-screen window
  // with the cursor below the last row, so a test sets its own window or row afterwards.
  void fillScreen(char c) {
    out.setTextWindow(0, 40, 0, 25);
    for (int i = 0; i < 40 * 25; ++i) out.writeTextChar(c);
  }

  // The raster and the text output are built from the machine, so it has to stand first.
  pc::Machine machine{pc::MachineConfig{}};
  Raster raster{machine};
  TextOutput out{machine.text};
};

TEST_F(TextWindowTest, CarriageReturnMovesToTheNextRowAndOtherControlCodesDoNothing) {
  struct Case {
    int16_t ch;
    int16_t column, row;
  } cases[] = {{13, 0, 6}, {10, 4, 5}, {9, 4, 5}, {0, 4, 5}, {-1, 4, 5}, {31, 4, 5}};
  for (const auto& c : cases) {
    out.setTextWindow(0, 40, 0, 25);
    out.setTextCursor(4, 5);
    out.writeTextChar(c.ch);
    EXPECT_EQ(out.window.cursorColumn, c.column) << c.ch;
    EXPECT_EQ(out.window.cursorRow, c.row) << c.ch;
    EXPECT_EQ(row(5), std::string(40, ' ')) << c.ch;
  }
}

TEST_F(TextWindowTest, WrapsRightAfterTheLastColumn) {
  out.setTextWindow(0, 40, 18, 25);
  // The wrap comes with the 40th character, not before the 41st, so the cursor is already on row
  // 19 while that row is still blank.
  out.writeText(std::string(40, 'x'));
  EXPECT_EQ(row(18), std::string(40, 'x'));
  EXPECT_EQ(out.window.cursorColumn, 0);
  EXPECT_EQ(out.window.cursorRow, 19);
  EXPECT_EQ(row(19), std::string(40, ' '));
  out.writeTextChar('y');
  EXPECT_EQ(row(19)[0], 'y');
}

TEST_F(TextWindowTest, NarrowWindowDrawsFromItsLeftColumn) {
  out.setTextWindow(3, 20, 0, 25);
  // The window is 20 columns wide, so the 21st letter, u, goes to the next row. The machine's
  // cursor stays at screen column 3, which is the window's left edge plus column 0.
  out.writeText("abcdefghijklmnopqrstu");
  EXPECT_EQ(row(0), "   abcdefghijklmnopqrst" + std::string(17, ' '));
  EXPECT_EQ(row(1), "   u" + std::string(36, ' '));
  EXPECT_EQ(machine.text.cursorColumn(), 3);
  EXPECT_EQ(machine.text.cursorRow(), 1);
}

TEST_F(TextWindowTest, RowsBelowTheWindowAreWrittenLikeAnyOther) {
  out.setTextWindow(0, 40, 18, 25);
  out.setTextCursor(0, 24);
  // The carriage return on the last row moves the cursor to row 25 and nothing scrolls: ab stays
  // on row 24, and cd goes to a row that the screen does not show.
  out.writeText("ab\rcd");
  EXPECT_EQ(out.window.cursorRow, 25);
  EXPECT_EQ(row(24).substr(0, 2), "ab");
}

TEST_F(TextWindowTest, WriteCentredColumns) {
  struct Case {
    std::string text;
    // The column is (40 - length) / 2, rounded towards zero: 35 bytes give 2, as 36 do, and 41
    // bytes give 0.
    size_t column;
  } cases[] = {{std::string(36, 'a'), 2},
               {std::string(35, 'a'), 2},
               {std::string(40, 'a'), 0},
               {std::string(41, 'a'), 0},
               {"THE  END", 16}};
  for (const auto& c : cases) {
    out.setTextWindow(0, 40, 18, 25);
    out.clearTextWindow();
    out.writeCentred(c.text);
    // Rows 18 and 19 are compared as one string of 80, because the 41st character wraps to the
    // second row.
    const std::string expected = std::string(c.column, ' ') + c.text + std::string(80, ' ');
    EXPECT_EQ(row(18) + row(19), expected.substr(0, 80)) << c.text.size();
  }
}

TEST_F(TextWindowTest, CentredPromptEndingInCarriageReturnLeavesTheCursorOnTheNextRow) {
  const std::string prompt = " Press ANY key to go to next page.\r";
  // The carriage return counts as a byte of the width: (40 - 35) / 2 = 2, and the prompt's own
  // leading space makes the third blank on the row.
  ASSERT_EQ(prompt.size(), 35u);
  out.setTextWindow(0, 40, 18, 25);
  out.setTextCursor(0, 20);
  out.writeCentred(prompt);
  EXPECT_EQ(row(20), "   Press ANY key to go to next page.    ");
  EXPECT_EQ(out.window.cursorColumn, 0);
  EXPECT_EQ(out.window.cursorRow, 21);
}

TEST_F(TextWindowTest, TextTwoOrMoreBytesWiderThanTheWindowStartsAtColumnZero) {
  out.setTextWindow(3, 20, 0, 25);
  out.writeCentred("abcdefghijklmnopqrstuv");  // 22 bytes: (20 - 22) / 2 is -1
  EXPECT_EQ(row(0), "   abcdefghijklmnopqrst" + std::string(17, ' '));
  EXPECT_EQ(row(1), "   uv" + std::string(35, ' '));
  // A cell that was not written holds 0, so this shows that the last screen column was left alone
  // on all 25 rows.
  for (int r = 0; r < 25; ++r) EXPECT_EQ(machine.text.shadowGrid()[r][39], 0) << r;
}

TEST_F(TextWindowTest, WritesStopAtTheNulOfAText) {
  const uint8_t text[] = {'a', 'b', 0, 'c'};
  out.setTextWindow(0, 40, 0, 25);
  out.writeText(text);
  // The span stops before the NUL, so its length ends the text here. Centring sets the column to
  // (40 - 2) / 2 = 19 whatever the cursor held, which leaves 17 blanks after the first ab.
  out.writeCentred(std::span<const uint8_t>(text, 2));
  EXPECT_EQ(row(0), "ab" + std::string(17, ' ') + "ab" + std::string(19, ' '));
}

TEST_F(TextWindowTest, HighCharacterCodesAreDrawn) {
  out.setTextWindow(0, 40, 0, 25);
  // These bytes must be widened without a sign: 0xFF taken as -1 would be dropped like a control
  // code.
  out.writeText("\xB0\xFF");
  EXPECT_EQ(machine.text.shadowGrid()[0][0], 0xB0);
  EXPECT_EQ(machine.text.shadowGrid()[0][1], 0xFF);
  EXPECT_EQ(out.window.cursorColumn, 2);
}

TEST_F(TextWindowTest, ShowPromptBlanksRowOneOnly) {
  fillScreen('x');
  out.showPrompt("Ok?");
  EXPECT_EQ(row(0), std::string(40, 'x'));
  // Three characters start at (40 - 3) / 2 = 18, and the cursor ends at 18 + 3 = 21.
  EXPECT_EQ(row(1), std::string(18, ' ') + "Ok?" + std::string(19, ' '));
  EXPECT_EQ(row(2), std::string(40, 'x'));
  EXPECT_EQ(out.window.cursorRow, 1);
  EXPECT_EQ(out.window.cursorColumn, 21);
}

TEST_F(TextWindowTest, ClearTextWindowBlanksItsCellsAndHomesTheCursor) {
  fillScreen('x');
  out.setTextWindow(3, 20, 0, 25);
  out.setTextCursor(5, 9);
  out.clearTextWindow();
  // The window covers screen columns 3 to 22, so three x remain on its left and 17 on its right.
  const std::string expected = "xxx" + std::string(20, ' ') + std::string(17, 'x');
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row(r), expected) << r;
  EXPECT_EQ(out.window.cursorColumn, 0);
  EXPECT_EQ(out.window.cursorRow, 0);
  EXPECT_EQ(machine.text.cursorColumn(), 3);
  EXPECT_EQ(machine.text.cursorRow(), 0);
}

TEST_F(TextWindowTest, ClearTextRowLeavesTheCursorAlone) {
  fillScreen('x');
  out.setTextWindow(0, 40, 18, 25);
  out.setTextCursor(7, 20);
  // Row 19 is a screen row, not one counted from the window's top at 18.
  out.clearTextRow(19);
  EXPECT_EQ(row(18), std::string(40, 'x'));
  EXPECT_EQ(row(19), std::string(40, ' '));
  EXPECT_EQ(out.window.cursorColumn, 7);
  EXPECT_EQ(out.window.cursorRow, 20);
  EXPECT_EQ(machine.text.cursorColumn(), 7);
  EXPECT_EQ(machine.text.cursorRow(), 20);
}

TEST_F(TextWindowTest, SetTextWindowHomesTheCursorWithoutClearing) {
  fillScreen('x');
  out.setTextWindow(0, 40, 18, 25);
  EXPECT_EQ(row(18), std::string(40, 'x'));
  out.writeTextChar('a');
  EXPECT_EQ(row(18)[0], 'a');
  EXPECT_EQ(row(18)[1], 'x');
}

TEST_F(TextWindowTest, CursorOperationsReplaceOnlyLowBytes) {
  out.setTextWindow(250, 40, 0, 25);
  out.window.cursorColumn = 0x0105;
  out.window.cursorRow = 0x0204;
  // Only the low bytes are taken over: column 0x0105 with 10 becomes 0x010A, and row 0x0204 with
  // 0x0303 becomes 0x0203. The high bytes of the fields stay, and the machine's cursor does not
  // see them.
  out.setTextCursor(10, 0x0303);
  EXPECT_EQ(out.window.cursorColumn, 0x010A);
  EXPECT_EQ(out.window.cursorRow, 0x0203);
  EXPECT_EQ(machine.text.cursorRow(), 3);
  EXPECT_EQ(machine.text.cursorColumn(), 4);  // 250 + 10 wraps to 4

  out.clearTextWindow();
  EXPECT_EQ(out.window.cursorColumn, 0x0100);
  EXPECT_EQ(out.window.cursorRow, 0x0200);

  // writeTextChar counts whole words: a high byte makes the column reach the width at once.
  out.setTextWindow(0, 40, 0, 25);
  out.window.cursorColumn = 0x0105;
  out.writeTextChar('a');
  // The column word 0x0105 is 261, already past the width of 40, so one character wraps the line,
  // yet it is drawn at the low byte, column 5.
  EXPECT_EQ(out.window.cursorColumn, 0);
  // Row 1, and not 0x0201, also shows that setTextWindow cleared the whole row word, where
  // clearTextWindow had left 0x0200.
  EXPECT_EQ(out.window.cursorRow, 1);
  EXPECT_EQ(row(0)[5], 'a');
}

}  // namespace
}  // namespace tale::display
