// Code page 437, the PC's character set, to Unicode and UTF-8, and the text of a screen's
// 40 x 25 shadow grid as lines, for the text that screenshots carry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/export.h"
#include "pc/bios_text.h"

namespace tale::screen {

// The character that the PC shows for the byte; codes 1 to 31 and 127 are the glyphs the PC
// draws for them (smileys, card suits, arrows, ...), not control characters.
char32_t cp437CodePoint(uint8_t byte);
// The byte that shows the character, or none when the code page has no such character. Code
// point 0 is byte 0; the glyphs of codes 1 to 31 and 127 give those codes.
TALE_EXPORT std::optional<uint8_t> cp437Byte(char32_t codePoint);
void appendUtf8(std::string& out, char32_t codePoint);
std::string cp437ToUtf8(std::span<const uint8_t> bytes);
// One UTF-8 line a text row, code 0 (a blank or never-written cell) as a space, trailing spaces
// cut.
TALE_EXPORT std::vector<std::string> textGridLines(const pc::TextGrid& grid);
// The lines joined with newlines, trailing empty lines left out.
TALE_EXPORT std::string textGridText(const pc::TextGrid& grid);

}  // namespace tale::screen
