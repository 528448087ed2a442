// Whether the terminal takes UTF-8, as the locale says, and the frame made do with ASCII where
// it does not: a terminal in another character set shows the half blocks and the code page's
// glyphs as strings of stray characters.
#pragma once

#include "frontend/terminal/screen_cells.h"

namespace tale::frontend::terminal {

// From the values of LC_ALL, LC_CTYPE and LANG (null when not set): the first one set rules.
bool localeSaysUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// Every glyph beyond ASCII replaced: a picture cell's half block by a blank in its upper
// half's colour, any other character by '?'.
void keepToAscii(CellFrame& frame);

}  // namespace tale::frontend::terminal
