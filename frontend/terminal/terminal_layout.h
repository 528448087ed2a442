// Where the screen goes in a terminal of a given size: the picture area as half-block cells
// (one cell, two pixels stacked), scaled to fit with the monitor's 4:3 shape kept, and the
// text rows of the story window below it as one terminal row each, all centred.
#pragma once

#include <limits>

#include "base/export.h"

namespace tale::frontend::terminal {

struct TerminalSize {
  int columns = 80;
  int rows = 24;
  // The whole text area in pixels, where the terminal says (0 where not).
  int pixelWidth = 0;
  int pixelHeight = 0;
  bool operator==(const TerminalSize&) const = default;
};

// The smallest terminal that shows anything but a note.
inline constexpr TerminalSize minimumTerminal{40, 11};

// Screen text rows 0 to 16 form the picture area; 17 (an empty row on story pages) and 18 to
// 24 (the story window) are the text band.
inline constexpr int pictureTextRows = 17;
inline constexpr int screenTextRows = 25;
inline constexpr int screenTextColumns = 40;
inline constexpr int textCellLines = 8;  // the screen lines of one text row
inline constexpr int screenLines = screenTextRows * textCellLines;    // 200
inline constexpr int pictureLines = pictureTextRows * textCellLines;  // 136

// The picture area is 136 of the screen's 200 lines, and the screen is 4:3 on the monitor,
// so the area is 4 / (3 * 136 / 200) = 800 / 408 times as wide as high.
inline constexpr int pictureAspectWide = 800;
inline constexpr int pictureAspectHigh = 408;

struct TerminalLayout {
  bool tooSmall = false;
  // All positions are 0-based terminal cells.
  int left = 0;  // the whole composition: picture above, text band below
  int top = 0;
  int width = 0;  // max(pictureColumns, 40)
  int pictureLeft = 0;
  int pictureColumns = 0;  // = the picture's width in pixels
  int picturePixelRows = 0;
  int pictureRows = 0;  // picturePixelRows / 2, rounded up
  int textLeft = 0;     // where the 40 columns of a text row start
  int textTop = 0;
  int firstTextRow = 18;  // the screen text row shown on textTop
  int textRowCount = 7;
  bool operator==(const TerminalLayout&) const = default;
};

// The most cells the picture may take, across and down: a terminal draws no image larger than
// it can hold, and the picture's image fills its cells.
struct PictureCellLimit {
  int columns = std::numeric_limits<int>::max();
  int rows = std::numeric_limits<int>::max();
};

TerminalLayout layoutFor(TerminalSize size, PictureCellLimit limit = {});

// The terminal rows (relative to the picture's top) [first, end) whose picture pixel rows
// sample any of the lines [firstLine, endLine) of the `lines` that show the picture area: at
// least one.
struct RowSpan {
  int first = 0;
  int end = 0;
};
RowSpan pictureRowsOfLines(const TerminalLayout& layout, int firstLine, int endLine, int lines);
// The lines [first, end) of the `lines` that show the picture area that picture pixel row
// `pixelRow` (of layout.picturePixelRows) samples; never none.
RowSpan linesOfPicturePixelRow(const TerminalLayout& layout, int pixelRow, int lines);
// The lines [first, end) of the `lines` that show the picture area under the bands [first, end)
// of the picture's rows cut into `bands` equal bands (a row or a pixel of an image over them,
// say): never none. The bands show what the pixel rows above show, the last row's lower half,
// where the picture has an odd number of pixel rows, as its last line.
TALE_EXPORT RowSpan linesOfPictureBands(const TerminalLayout& layout, int first, int end, int bands,
                                        int lines);
// The picture columns (relative to the picture's left) under screen text columns
// [firstColumn, endColumn).
RowSpan pictureColumnsOfTextColumns(const TerminalLayout& layout, int firstColumn, int endColumn);

}  // namespace tale::frontend::terminal
