// Terminal cells to the escape-sequence text that draws them: cursor moves, SGR colours
// (only where they change) and UTF-8 glyphs. Also the notes shown over the screen and in a
// terminal too small for it, and the sequences that take over and give back the terminal's screen.
#pragma once

#include <string>
#include <string_view>

#include "frontend/terminal/screen_cells.h"
#include "frontend/terminal/terminal_colour.h"
#include "frontend/terminal/terminal_layout.h"

namespace tale::frontend::terminal {

// Draws `frame` with its top left at terminal cell (left, top), 0-based; without the cells
// that show the picture when it is drawn as an image already.
void appendFrame(std::string& out, const CellFrame& frame, int left, int top, ColourMode mode,
                 bool skipPicture = false);
// Draws only the cells of `frame` that differ from `shown`, a frame of the same size that was
// drawn at the same place: what a blinking cursor changes, without the rest. Nothing at all
// when no cell differs.
void appendChangedCells(std::string& out, const CellFrame& frame, const CellFrame& shown, int left,
                        int top, ColourMode mode, bool skipPicture = false);

// Paints every cell of a terminal of `size` outside `frame` at (left, top) in `colour`: the
// display's surround, which the monitor shows all round its display area.
void appendSurround(std::string& out, TerminalSize size, const CellFrame& frame, int left, int top,
                    ColourMode mode, Rgb colour);

// A note over the terminal's top row in reverse video, across its width and cut to it; control
// characters as '?', and so every other character where the terminal takes no UTF-8.
void appendNoteLine(std::string& out, TerminalSize size, std::string_view note, bool utf8);

// Clears the screen and writes a short note, cut to fit.
void appendTooSmallNote(std::string& out, TerminalSize size);

void appendClearScreen(std::string& out);

// Moves the cursor to terminal cell (column, row), 0-based.
void appendMove(std::string& out, int column, int row);

// Alternate screen, cursor hidden, attributes reset; and back.
inline constexpr const char* enterScreen = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
inline constexpr const char* leaveScreen = "\x1b[0m\x1b[?25h\x1b[?1049l";

}  // namespace tale::frontend::terminal
