// The screen as terminal cells: the picture area sampled down into half-block cells, and the
// text of the shadow text grid as real characters in the colours that the screen image shows
// for them, so that the story stays readable at any scale.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/export.h"
#include "frontend/terminal/terminal_colour.h"
#include "frontend/terminal/terminal_layout.h"
#include "pc/bios_text.h"
#include "screen/screen_image.h"

namespace tale::frontend::terminal {

struct Cell {
  std::string glyph = " ";  // UTF-8
  Rgb foreground{};
  Rgb background{};
  bool underline = false;
  bool picture = false;  // shows the picture, not text over it
  bool operator==(const Cell&) const = default;
};

// The cells of the composition, layout.width wide and pictureRows + textRowCount high, from
// the composition's top left.
struct CellFrame {
  int columns = 0;
  int rows = 0;
  std::vector<Cell> cells;
  Cell& at(int column, int row) { return cells[static_cast<size_t>(row) * columns + column]; }
  const Cell& at(int column, int row) const {
    return cells[static_cast<size_t>(row) * columns + column];
  }
};

// `image` is the display area without a border, wherever the program has moved it (any size:
// its 200 lines and 640 grid dots are scaled), `text` what the BIOS drew where. The layout must
// not be too small.
CellFrame composeCells(const screen::Image& image, const pc::TextGrid& text,
                       const TerminalLayout& layout);
// Composes anew only the rows of `frame` (composed before for this layout) marked in `rows`,
// one flag a row, as composeCells would make them; the other rows stay as they are.
void composeRows(const screen::Image& image, const pc::TextGrid& text, const TerminalLayout& layout,
                 const std::vector<bool>& rows, CellFrame& frame);
// The rows of a composition for `layout` whose cells depend on any of the image lines marked
// in `lines` (one flag a line of `image`). A change of a text row's characters is a change of
// its lines.
std::vector<bool> rowsShowingLines(const screen::Image& image, const TerminalLayout& layout,
                                   const std::vector<bool>& lines);

// The most frequent colour of the pixels [x0, x1) x [y0, y1), never a mixture: a dithered
// area sampled so shows the display's own colours, none that its palette lacks.
TALE_EXPORT Rgb mostFrequentColour(const screen::Image& image, int x0, int x1, int y0, int y1);

// What the image shows in one text cell: the colour of the empty dots, that of the glyph, and
// a bottom dot row in another colour across the whole cell (the blinking cursor).
struct CellLook {
  Rgb background{};
  Rgb foreground{};
  bool underline = false;
  Rgb underlineColour{};
};
CellLook lookOfTextCell(const screen::Image& image, int row, int column);
// The looks of a whole row, with the text colours that its characters share.
std::array<CellLook, pc::textColumns> looksOfTextRow(const screen::Image& image,
                                                     const pc::TextGrid& text, int row);

}  // namespace tale::frontend::terminal
