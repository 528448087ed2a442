/*
 * Paints UTF-8 text as filled squares: each code point is decoded, turned into a code page 437
 * byte, and its glyph drawn dot by dot. Measuring steps through the text with the same decoder, so
 * both count broken sequences alike.
 */
#include "frontend/window/sdl/sdl_text.h"

#include <cstdint>

#include "pc/font.h"
#include "screen/cp437.h"

namespace tale::frontend {

namespace {

// The next code point of UTF-8 text from `at` on; U+FFFD for a broken sequence.
char32_t nextCodePoint(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  // The mask keeps the lead byte's payload bits: for 0xE2, `more` is 2 and 0x0F leaves 2.
  char32_t code = more == 0 ? lead : lead & (0x3F >> more);
  for (; more > 0; --more) {
    // The offending byte is not consumed, so the next call starts at it.
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return 0xFFFD;
    code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return code;
}

}  // namespace

void drawText(SDL_Renderer* renderer, std::string_view utf8, int x, int y, int scale, int maxWidth,
              SDL_Color colour) {
  SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
  const int step = glyphSize * scale;
  // Only whole glyphs are drawn: at step 8, a maxWidth of 20 gives two.
  for (size_t at = 0; at < utf8.size() && maxWidth >= step; x += step, maxWidth -= step) {
    const uint8_t byte = screen::cp437Byte(nextCodePoint(utf8, at)).value_or('?');
    const pc::Glyph& glyph = pc::font8x8[byte];
    for (int row = 0; row < glyphSize; ++row) {
      for (int column = 0; column < glyphSize; ++column) {
        // Bit 0x80 is the leftmost dot.
        if ((glyph[static_cast<size_t>(row)] & (0x80 >> column)) == 0) continue;
        SDL_Rect dot{x + column * scale, y + row * scale, scale, scale};
        SDL_RenderFillRect(renderer, &dot);
      }
    }
  }
}

int textWidth(std::string_view utf8, int scale) {
  int characters = 0;
  for (size_t at = 0; at < utf8.size(); nextCodePoint(utf8, at)) ++characters;
  return characters * glyphSize * scale;
}

}  // namespace tale::frontend
