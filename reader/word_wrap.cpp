#include "reader/word_wrap.h"

namespace tale::reader {

namespace {
constexpr uint8_t lastColumn = 39;  // the story window is always 40 columns wide
constexpr uint8_t noBlank = 40;
constexpr uint16_t carriageReturn = 13;

uint8_t lowByte(int32_t value) {
  return static_cast<uint8_t>(value & 0xFF);
}

bool endsSentence(uint8_t c) {
  return c == '.' || c == '!' || c == '?';
}
}  // namespace

void WordWrap::resetWordState() {
  state.wordLength = 0;
  state.breakColumn = noBlank;
}

display::KeyCode WordWrap::checkPageFull(display::KeyCode key, uint16_t character) {
  const display::TextWindow& w = text_.window;
  auto row = static_cast<int8_t>(lowByte(w.cursorRow));
  auto bottom = static_cast<int8_t>(lowByte(w.bottomRow));
  bool turn = (row >= bottom - 2 && endsSentence(state.lastStoryChar)) || row == bottom;
  if (turn) {
    key = keyboard_.waitKey();
    text_.clearTextWindow();
  }
  state.lastStoryChar = lowByte(character);
  return key;
}

void WordWrap::blankToEndOfLine() {
  auto counter = lowByte(text_.window.cursorColumn);
  auto width = static_cast<int8_t>(lowByte(text_.window.width));
  while (static_cast<int8_t>(counter) < width) {
    text_.writeTextChar(' ');
    counter = static_cast<uint8_t>(counter + 1);
  }
}

display::KeyCode WordWrap::putStoryChar(uint16_t character, display::KeyCode key) {
  display::KeyCode result = checkPageFull(key, character);
  const auto ch = static_cast<int16_t>(character);
  const uint8_t column = lowByte(text_.window.cursorColumn);

  if (column != lastColumn && character != carriageReturn) {
    if (character == ' ') {
      state.wordLength = 0;
      state.breakColumn = column;  // the column the blank is about to take
    } else {
      // Control bytes (LF, TAB) take no column but belong to the word like letters.
      state.wordBuffer[state.wordLength] = lowByte(character);
      state.wordLength = static_cast<uint8_t>(state.wordLength + 1);
    }
    text_.writeTextChar(ch);
    return result;
  }

  if (character == carriageReturn || character == ' ' || state.breakColumn >= noBlank) {
    text_.writeTextChar(ch);
    resetWordState();
    return checkPageFull(result, character);
  }

  // A letter arrives for the last column of a row that holds a blank: the word moves on.
  text_.window.cursorColumn =
      static_cast<int16_t>((text_.window.cursorColumn & 0xFF00) | state.breakColumn);
  blankToEndOfLine();
  result = checkPageFull(result, character);
  for (uint8_t i = 0; i < state.wordLength; ++i) text_.writeTextChar(state.wordBuffer[i]);
  resetWordState();
  text_.writeTextChar(ch);
  return result;
}

}  // namespace tale::reader
