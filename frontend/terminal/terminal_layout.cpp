#include "frontend/terminal/terminal_layout.h"

#include <algorithm>
#include <cstdint>

#include "screen/fit_rule.h"

namespace tale::frontend::terminal {

TerminalLayout layoutFor(TerminalSize size, PictureCellLimit limit) {
  TerminalLayout layout;
  // Row 17 stays empty on story pages, so it is the first row to give up at 24 rows.
  layout.textRowCount = size.rows >= 25 ? 8 : 7;
  layout.firstTextRow = screenTextRows - layout.textRowCount;
  int pictureRowsFree = size.rows - layout.textRowCount;
  if (size.columns < minimumTerminal.columns || size.rows < minimumTerminal.rows) {
    layout.tooSmall = true;
    return layout;
  }
  // A half-block pixel is about square in the usual terminal fonts: the picture takes the fit
  // rule's size in them.
  // A limit below one cell still leaves the picture one.
  const int columns = std::min(size.columns, std::max(limit.columns, 1));
  const int rows = std::min(pictureRowsFree, std::max(limit.rows, 1));
  const screen::PixelSize picture =
      screen::largestWithin({pictureAspectWide, pictureAspectHigh}, {columns, 2 * rows});
  layout.pictureColumns = picture.width;
  layout.picturePixelRows = picture.height;
  layout.pictureRows = (layout.picturePixelRows + 1) / 2;
  layout.width = std::max(layout.pictureColumns, screenTextColumns);
  layout.left = (size.columns - layout.width) / 2;
  layout.top = (size.rows - layout.pictureRows - layout.textRowCount) / 2;
  layout.pictureLeft = layout.left + (layout.width - layout.pictureColumns) / 2;
  layout.textLeft = layout.left + (layout.width - screenTextColumns) / 2;
  layout.textTop = layout.top + layout.pictureRows;
  return layout;
}

RowSpan pictureRowsOfLines(const TerminalLayout& layout, int firstLine, int endLine, int lines) {
  // The pixel rows that sample any of the lines, two to a terminal row.
  int firstPixel = -1;
  int endPixel = 0;
  for (int pixel = 0; pixel < layout.picturePixelRows; ++pixel) {
    const RowSpan sampled = linesOfPicturePixelRow(layout, pixel, lines);
    if (sampled.first >= endLine) break;
    if (sampled.end <= firstLine) continue;
    if (firstPixel < 0) firstPixel = pixel;
    endPixel = pixel + 1;
  }
  RowSpan span{std::max(firstPixel, 0) / 2, (endPixel + 1) / 2};
  span.end = std::max(span.end, span.first + 1);
  return span;
}

RowSpan linesOfPicturePixelRow(const TerminalLayout& layout, int pixelRow, int lines) {
  const int rows = std::max(layout.picturePixelRows, 1);
  const int first = pixelRow * lines / rows;
  return {first, std::max((pixelRow + 1) * lines / rows, first + 1)};
}

RowSpan linesOfPictureBands(const TerminalLayout& layout, int first, int end, int bands,
                            int lines) {
  // In half rows of cells: a band starts at band * halves / bands. Each half row shows the
  // lines of its pixel row, a part of the band the same part of those lines; a half row below
  // the last pixel row shows that row again.
  const int64_t halves = 2 * static_cast<int64_t>(std::max(layout.pictureRows, 1));
  const int pixelRows = std::max(layout.picturePixelRows, 1);
  bands = std::max(bands, 1);
  auto linesOf = [&](int64_t half) {
    return linesOfPicturePixelRow(layout, static_cast<int>(std::min<int64_t>(half, pixelRows - 1)),
                                  lines);
  };
  // The half row where band `first` starts, and how far into it.
  const int64_t start = static_cast<int64_t>(std::max(first, 0)) * halves;
  const RowSpan top = linesOf(start / bands);
  const auto firstLine =
      static_cast<int>(top.first + start % bands * (top.end - top.first) / bands);
  // The half row where band `end - 1` ends, and how far into it.
  const int64_t stop = static_cast<int64_t>(std::max(end, first + 1)) * halves;
  const int64_t lastHalf = (stop - 1) / bands;
  const RowSpan bottom = linesOf(lastHalf);
  const int64_t into = stop - lastHalf * bands;  // in (0, bands]
  const auto endLine =
      static_cast<int>(bottom.first + (into * (bottom.end - bottom.first) + bands - 1) / bands);
  const int clampedFirst = std::clamp(firstLine, 0, std::max(lines - 1, 0));
  return {clampedFirst, std::clamp(endLine, clampedFirst + 1, std::max(lines, 1))};
}

RowSpan pictureColumnsOfTextColumns(const TerminalLayout& layout, int firstColumn, int endColumn) {
  return {firstColumn * layout.pictureColumns / screenTextColumns,
          endColumn * layout.pictureColumns / screenTextColumns};
}

}  // namespace tale::frontend::terminal
