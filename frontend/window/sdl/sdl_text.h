// Text drawn in an SDL renderer at the window's own resolution, in tale's 8 x 8 font scaled
// by a whole number: the shelf's titles and the note bar over a story's screen.
#pragma once

#include <SDL.h>

#include <string_view>

namespace tale::frontend {

inline constexpr int glyphSize = 8;

// `utf8` from (x, y) in `colour`, each glyph `scale` times its size, as many characters as fit
// in `maxWidth`; a character that code page 437 has not is drawn as '?'.
void drawText(SDL_Renderer* renderer, std::string_view utf8, int x, int y, int scale, int maxWidth,
              SDL_Color colour);
// The width drawText gives the whole of `utf8` at `scale`.
int textWidth(std::string_view utf8, int scale);

}  // namespace tale::frontend
