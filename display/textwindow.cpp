#include "display/textwindow.h"

#include <algorithm>

#include "runtime/services.h"

namespace tale::display {

namespace {

uint8_t lowByte(int value) {
  return static_cast<uint8_t>(value & 0xFF);
}

// Replaces the low byte of a word and keeps its high byte, as a byte store into a word does.
int16_t withLowByte(int16_t word, uint16_t value) {
  return static_cast<int16_t>((static_cast<uint16_t>(word) & 0xFF00) | (value & 0xFF));
}

std::span<const uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

void TextOutput::setTextWindow(uint16_t left, uint16_t width, uint16_t top, uint16_t bottom) {
  window.leftColumn = left;
  window.width = static_cast<int16_t>(width);
  window.topRow = top;
  window.bottomRow = bottom;
  setTextCursor(0, top);
  window.cursorColumn = 0;
  window.cursorRow = static_cast<int16_t>(top);
}

void TextOutput::setTextCursor(uint16_t column, uint16_t row) {
  window.cursorRow = withLowByte(window.cursorRow, row);
  window.cursorColumn = withLowByte(window.cursorColumn, column);
  bios_.setCursorPosition(lowByte(row), lowByte(lowByte(column) + lowByte(window.leftColumn)));
}

void TextOutput::clearTextWindow() {
  const uint8_t left = lowByte(window.leftColumn);
  const uint8_t top = lowByte(window.topRow);
  bios_.scrollUp(0, 0, top, left, lowByte(lowByte(window.bottomRow) - 1),
                 lowByte(left + lowByte(window.width) - 1));
  window.cursorColumn = withLowByte(window.cursorColumn, 0);
  window.cursorRow = withLowByte(window.cursorRow, top);
  bios_.setCursorPosition(top, left);
}

void TextOutput::clearTextRow(uint16_t row) {
  const uint8_t left = lowByte(window.leftColumn);
  bios_.scrollUp(0, 0, lowByte(row), left, lowByte(row), lowByte(left + lowByte(window.width) - 1));
}

void TextOutput::writeCharAtCursor(int16_t ch) {
  bios_.setCursorPosition(lowByte(window.cursorRow),
                          lowByte(lowByte(window.cursorColumn) + lowByte(window.leftColumn)));
  bios_.writeCharacter(lowByte(ch), window.colour, 1);
}

void TextOutput::writeTextChar(int16_t ch) {
  if (ch == '\r') {
    window.cursorColumn = 0;
    window.cursorRow = static_cast<int16_t>(window.cursorRow + 1);
    return;
  }
  // Every other control code, LF and tab among them, is ignored.
  if (ch < 32) return;
  writeCharAtCursor(ch);
  window.cursorColumn = static_cast<int16_t>(window.cursorColumn + 1);
  if (window.cursorColumn >= window.width) {
    window.cursorColumn = 0;
    window.cursorRow = static_cast<int16_t>(window.cursorRow + 1);
  }
}

void TextOutput::writeText(std::span<const uint8_t> text) {
  for (uint8_t byte : text.first(runtime::textLength(text))) writeTextChar(byte);
}

void TextOutput::writeText(std::string_view text) {
  writeText(bytesOf(text));
}

void TextOutput::writeCentred(std::span<const uint8_t> text) {
  const auto length = static_cast<int16_t>(runtime::textLength(text));
  auto column = static_cast<int16_t>((window.width - length) / 2);
  // A text two or more bytes wider than the window would get a negative column, whose low
  // byte puts its first character far right of the window and the rest on the next row.
  // Starting it at column 0 keeps it whole: it wraps inside the window like any long text.
  column = std::max<int16_t>(column, 0);
  setTextCursor(static_cast<uint16_t>(column), static_cast<uint16_t>(window.cursorRow));
  writeText(text);
}

void TextOutput::writeCentred(std::string_view text) {
  writeCentred(bytesOf(text));
}

void TextOutput::showPrompt(std::string_view text) {
  clearTextRow(1);
  window.cursorRow = 1;
  writeCentred(text);
}

}  // namespace tale::display
