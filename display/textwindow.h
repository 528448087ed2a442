// The text window over the graphics screen: one rectangle of the BIOS's 40 x 25 cells with its
// cursor, drawn through the BIOS text service. It wraps at the right edge, never scrolls and
// never stops at the bottom edge.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pc/bios_text.h"

namespace tale::display {

struct TextWindow {
  int16_t cursorColumn = 0;  // from the window's left edge
  int16_t cursorRow = 0;     // an absolute screen row
  uint16_t topRow = 0;
  uint16_t bottomRow = 0;  // the row just below the window
  uint16_t leftColumn = 0;
  int16_t width = 0;
  uint8_t colour = 0;
};

class TextOutput {
 public:
  explicit TextOutput(pc::BiosText& bios) : bios_(bios) {}

  void setTextWindow(uint16_t left, uint16_t width, uint16_t top, uint16_t bottom);
  void setTextCursor(uint16_t column, uint16_t row);
  void clearTextWindow();
  void clearTextRow(uint16_t row);
  void writeTextChar(int16_t ch);
  // Texts run to their NUL or to the end of the span, whichever comes first.
  void writeText(std::span<const uint8_t> text);
  void writeText(std::string_view text);
  void writeCentred(std::span<const uint8_t> text);
  void writeCentred(std::string_view text);
  void showPrompt(std::string_view text);
  void setTextColour() { window.colour = 13; }

  TextWindow window{};

 private:
  void writeCharAtCursor(int16_t ch);

  pc::BiosText& bios_;
};

}  // namespace tale::display
