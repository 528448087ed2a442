// Word-wrapping story output: writes the story character by character into the 40-column story
// window so that words are not cut at the end of a row, and turns the page after a key when the
// window is full or a sentence has ended on its last two rows.
#pragma once

#include <array>
#include <cstdint>

#include "display/keyboard.h"
#include "display/textwindow.h"

namespace tale::reader {

struct WordWrapState {
  uint8_t wordLength = 0;    // characters in wordBuffer since the last blank; wraps at 256
  uint8_t breakColumn = 40;  // column of the row's last blank; 40 when the row holds none
  std::array<uint8_t, 256> wordBuffer{};
  uint8_t lastStoryChar = 0;  // the character given to the latest checkPageFull
};

class WordWrap {
 public:
  WordWrap(display::TextOutput& text, display::Keyboard& keyboard)
      : text_(text), keyboard_(keyboard) {}

  display::KeyCode putStoryChar(uint16_t character, display::KeyCode key);
  display::KeyCode checkPageFull(display::KeyCode key, uint16_t character);
  void blankToEndOfLine();
  void resetWordState();

  WordWrapState state{};

 private:
  display::TextOutput& text_;
  display::Keyboard& keyboard_;
};

}  // namespace tale::reader
