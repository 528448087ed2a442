#include "frontend/terminal/screen_cells.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "frontend/terminal/thin_lines.h"
#include "screen/cp437.h"

namespace tale::frontend::terminal {

namespace {

// A colour other than a half's most frequent shows in it when it covers this fraction, one
// eighth: a one-dot line across a four-line half.
constexpr int minorityShareDivisor = 8;
// Two colours each covering a third of both halves of a cell are a dithered mixture.
constexpr int ditherShareDivisor = 3;
// A dithered row changes colour every dot or two; an edge once.
constexpr int ditherChangesPerRow = 3;
// Blanks between two words that still belong to one run of text.
constexpr int widestGapInRun = 2;

Rgb pixelAt(const screen::Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2]};
}

// The colours of a block of pixels and how often each shows.
class ColourCount {
 public:
  void add(Rgb c) {
    const uint32_t key = keyOf(c);
    for (Entry& entry : entries()) {
      if (entry.key == key) {
        ++entry.count;
        return;
      }
    }
    if (more_.empty() && few_ < first_.size()) {
      first_[few_++] = {key, 1};
      return;
    }
    if (more_.empty()) more_.assign(first_.begin(), first_.end());
    more_.push_back({key, 1});
  }
  // The most frequent colour other than `except`, if any.
  std::optional<Rgb> mostFrequent(std::optional<Rgb> except = std::nullopt) const {
    const uint32_t skipped = except ? keyOf(*except) : noColour;
    const Entry* best = nullptr;
    for (const Entry& entry : entries()) {
      if (entry.key != skipped && (!best || entry.count > best->count)) best = &entry;
    }
    if (!best) return std::nullopt;
    return Rgb{static_cast<uint8_t>(best->key >> 16), static_cast<uint8_t>(best->key >> 8),
               static_cast<uint8_t>(best->key)};
  }
  size_t distinct() const { return entries().size(); }
  int count(Rgb c) const {
    const uint32_t key = keyOf(c);
    for (const Entry& entry : entries()) {
      if (entry.key == key) return entry.count;
    }
    return 0;
  }

 private:
  // A colour as one number, compared at once.
  struct Entry {
    uint32_t key;
    int count;
  };
  static constexpr uint32_t noColour = 0xFF000000;
  static uint32_t keyOf(Rgb c) { return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }
  std::span<Entry> entries() { return more_.empty() ? std::span(first_).first(few_) : more_; }
  std::span<const Entry> entries() const {
    return more_.empty() ? std::span(first_).first(few_) : more_;
  }

  // A block shows a few colours, counted here without an allocation (a composition counts
  // thousands of blocks); the colours of a block of more go on in `more_`.
  std::array<Entry, 8> first_;
  size_t few_ = 0;
  std::vector<Entry> more_;
};

using Block = DotBox;

// The first image row that shows screen line `line` of 200, as the renderer repeats lines
// for the aspect correction.
int imageLine(const screen::Image& image, int line) {
  return (line * image.height + screenLines - 1) / screenLines;
}

// The pixels of a text cell, never empty.
Block cellBlock(const screen::Image& image, int row, int column) {
  int x0 = std::clamp(column * image.width / screenTextColumns, 0, image.width - 1);
  int x1 = std::clamp((column + 1) * image.width / screenTextColumns, x0 + 1, image.width);
  return {x0, x1, imageLine(image, 8 * row), imageLine(image, 8 * row + 8)};
}

ColourCount countColours(const screen::Image& image, Block b) {
  ColourCount count;
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) count.add(pixelAt(image, x, y));
  }
  return count;
}

// Whether the colours of a block change from dot to dot often, as in dithering, rather than
// once or twice a row, as at the edge of two areas.
bool finelyMixed(const screen::Image& image, Block b) {
  int changes = 0;
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0 + 1; x < b.x1; ++x)
      changes += pixelAt(image, x, y) != pixelAt(image, x - 1, y);
  }
  return changes >= ditherChangesPerRow * (b.y1 - b.y0);
}

// The colours of a half-block cell from the dots of its two halves: each half's most frequent
// colour, never a mixture, so that a dithered area shows the display's own colours. Two colours
// mixed about evenly over both halves (dithering) show as a checkerboard of half blocks, `odd`
// choosing the cell's phase, so that the area reads as their mixture from afar. A half that
// holds any dot of a thin line shows the line, and a colour that stands out in one half only
// (the edge of a shape) takes that half, so that fine lines do not vanish; one spread evenly
// over both (dithering) does not. The picture is the image's lines [0, pictureImageLines).
std::pair<Rgb, Rgb> sampleHalves(const screen::Image& image, int pictureImageLines,
                                 Block upperBlock, Block lowerBlock, bool odd) {
  ColourCount upperCount = countColours(image, upperBlock);
  ColourCount lowerCount = countColours(image, lowerBlock);
  int upperArea = (upperBlock.x1 - upperBlock.x0) * (upperBlock.y1 - upperBlock.y0);
  int lowerArea = (lowerBlock.x1 - lowerBlock.x0) * (lowerBlock.y1 - lowerBlock.y0);
  Rgb upper = upperCount.mostFrequent().value_or(Rgb{});
  Rgb lower = lowerCount.mostFrequent().value_or(Rgb{});
  std::optional<Rgb> upperSecond = upperCount.mostFrequent(upper);
  std::optional<Rgb> lowerSecond = lowerCount.mostFrequent(lower);
  auto mixed = [](const ColourCount& count, Rgb a, Rgb b, int area) {
    return ditherShareDivisor * count.count(a) >= area &&
           ditherShareDivisor * count.count(b) >= area;
  };
  if (upperSecond && lowerSecond) {
    // The same two colours in both halves, whichever leads in each.
    Rgb a = upper;
    Rgb b = *upperSecond;
    bool same = (lower == a && *lowerSecond == b) || (lower == b && *lowerSecond == a);
    if (same && mixed(upperCount, a, b, upperArea) && mixed(lowerCount, a, b, lowerArea) &&
        finelyMixed(image, upperBlock) && finelyMixed(image, lowerBlock)) {
      // A fixed order of the two, so that the pattern does not flip with the counts.
      if (std::tie(b.r, b.g, b.b) < std::tie(a.r, a.g, a.b)) std::swap(a, b);
      return odd ? std::pair{b, a} : std::pair{a, b};
    }
  }
  // A half of one colour shows that, and holds no line thinner than itself.
  std::optional<Rgb> upperLine = upperCount.distinct() > 1
                                     ? thinLineColour(image, pictureImageLines, upperBlock)
                                     : std::nullopt;
  std::optional<Rgb> lowerLine = lowerCount.distinct() > 1
                                     ? thinLineColour(image, pictureImageLines, lowerBlock)
                                     : std::nullopt;
  if (upperLine || lowerLine) return {upperLine.value_or(upper), lowerLine.value_or(lower)};
  if (upper != lower) return {upper, lower};
  // Shares as fractions of a half, compared by cross-multiplying.
  auto standsOut = [&](const ColourCount& in, int inArea, const ColourCount& other,
                       int otherArea) -> std::optional<Rgb> {
    std::optional<Rgb> second = in.mostFrequent(upper);
    if (!second) return std::nullopt;
    long inCount = in.count(*second);
    long otherCount = other.count(*second);
    bool enough = minorityShareDivisor * inCount >= inArea;
    bool onlyHere = inCount * otherArea >= 2 * otherCount * inArea;
    return enough && onlyHere ? second : std::nullopt;
  };
  if (std::optional<Rgb> c = standsOut(upperCount, upperArea, lowerCount, lowerArea)) {
    return {*c, lower};
  }
  if (std::optional<Rgb> c = standsOut(lowerCount, lowerArea, upperCount, upperArea)) {
    return {upper, *c};
  }
  return {upper, lower};
}

Rgb contrastTo(Rgb c) {
  int light = c.r * 3 + c.g * 6 + c.b;
  return light > 1280 ? Rgb{0, 0, 0} : Rgb{0xFF, 0xFF, 0xFF};
}

Cell textCell(uint8_t character, const CellLook& look) {
  Cell cell;
  cell.glyph.clear();
  cell.background = look.background;
  cell.foreground = look.foreground;
  if (character == 0 && look.underline) {
    cell.glyph = "_";
    cell.foreground = look.underlineColour;
  } else {
    if (character == 0) {
      cell.glyph = " ";
    } else {
      screen::appendUtf8(cell.glyph, screen::cp437CodePoint(character));
    }
    cell.underline = look.underline;
  }
  return cell;
}

bool isText(uint8_t character) {
  return character != 0 && character != ' ';
}

bool shown(uint8_t character, const CellLook& look) {
  return isText(character) || look.underline;
}

// The image lines that show the picture area.
int pictureImageLines(const screen::Image& image) {
  return image.height * pictureLines / screenLines;
}

// The block of image pixels that picture pixel (px, py) samples.
Block pictureBlock(const screen::Image& image, const TerminalLayout& layout, int px, int py) {
  int w = layout.pictureColumns;
  RowSpan lines = linesOfPicturePixelRow(layout, py, pictureImageLines(image));
  Block b{px * image.width / w, (px + 1) * image.width / w, lines.first, lines.end};
  b.x1 = std::max(b.x1, b.x0 + 1);
  return b;
}

// Picture row `row` in half blocks, its two pixels a cell; the last row of an odd count
// samples its upper half for both.
void composePictureRow(const screen::Image& image, const TerminalLayout& layout, int row,
                       CellFrame& frame) {
  int offset = layout.pictureLeft - layout.left;
  int h = layout.picturePixelRows;
  const int lines = pictureImageLines(image);
  for (int x = 0; x < layout.pictureColumns; ++x) {
    Block top = pictureBlock(image, layout, x, 2 * row);
    Block bottom = 2 * row + 1 < h ? pictureBlock(image, layout, x, 2 * row + 1) : top;
    auto [upper, lower] = sampleHalves(image, lines, top, bottom, (x + row) % 2 != 0);
    Cell& cell = frame.at(offset + x, row);
    // A cell of one colour is a blank: it leaves no seams between cells in any font.
    cell.glyph = upper == lower ? " " : "\u2580";
    cell.foreground = upper;
    cell.background = lower;
    cell.picture = true;
  }
}

// The composition rows that show any line of screen text row `textRow` of the picture area:
// where text over the picture puts its bar.
RowSpan barRowsOfTextRow(const screen::Image& image, const TerminalLayout& layout, int textRow) {
  return pictureRowsOfLines(layout, imageLine(image, textCellLines * textRow),
                            imageLine(image, textCellLines * (textRow + 1)),
                            pictureImageLines(image));
}

// The composition rows that the text over the picture of screen text row `textRow` may
// cover: its bar and the row its text stands on.
RowSpan rowsOfPictureText(const screen::Image& image, const TerminalLayout& layout, int textRow) {
  RowSpan rows = barRowsOfTextRow(image, layout, textRow);
  int textOn = std::min(rows.first + (rows.end - rows.first - 1) / 2, layout.pictureRows - 1);
  return {std::min(rows.first, textOn),
          std::max(std::min(rows.end, layout.pictureRows), textOn + 1)};
}

// Text over the picture (the credits, the monitor question): each run of words as real
// characters on a bar of its background, centred where the run stands on the screen. Only the
// composition rows marked in `rows` are written.
void composePictureText(const screen::Image& image, const pc::TextGrid& text,
                        const TerminalLayout& layout, int row, const std::vector<bool>& rows,
                        CellFrame& frame) {
  // Most rows of the picture area hold no text: nothing goes over the picture there.
  if (std::none_of(text[row].begin(), text[row].end(), isText)) return;
  int offset = layout.pictureLeft - layout.left;
  std::array<CellLook, screenTextColumns> looks = looksOfTextRow(image, text, row);
  int column = 0;
  while (column < screenTextColumns) {
    // A run starts at a character: a bottom dot row of another colour is the cursor only
    // next to text, elsewhere it is part of the picture.
    if (!isText(text[row][column])) {
      ++column;
      continue;
    }
    int first = column;
    int last = column;
    int lastText = column;
    for (int c = column + 1; c < screenTextColumns && c <= last + widestGapInRun + 1; ++c) {
      if (shown(text[row][c], looks[c])) last = c;
      if (isText(text[row][c])) lastText = c;
    }
    column = last + 1;
    int length = last - first + 1;
    RowSpan barRows = barRowsOfTextRow(image, layout, row);
    // One cell more each side: the composite monitor's colour fringes of the glyphs.
    RowSpan columns = pictureColumnsOfTextColumns(layout, std::max(0, first - 1),
                                                  std::min(screenTextColumns, last + 2));
    // Centred on its characters, so that a blinking cursor after them does not move them.
    RowSpan characters = pictureColumnsOfTextColumns(layout, first, lastText + 1);
    Rgb bar = looks[first].background;
    for (int r = barRows.first; r < std::min(barRows.end, layout.pictureRows); ++r) {
      if (!rows[static_cast<size_t>(r)]) continue;
      for (int c = columns.first; c < columns.end; ++c) {
        frame.at(offset + c, r) = Cell{" ", bar, bar, false};
      }
    }
    int textRow =
        std::min(barRows.first + (barRows.end - barRows.first - 1) / 2, layout.pictureRows - 1);
    if (!rows[static_cast<size_t>(textRow)]) continue;
    int start = offset + (characters.first + characters.end) / 2 - (lastText - first + 1) / 2;
    start = std::clamp(start, 0, std::max(0, frame.columns - length));
    for (int i = 0; i < length && start + i < frame.columns; ++i) {
      frame.at(start + i, textRow) = textCell(text[row][first + i], looks[first + i]);
    }
  }
}

// Screen text row `row` on composition row `frameRow`.
void composeTextRow(const screen::Image& image, const pc::TextGrid& text,
                    const TerminalLayout& layout, int row, int frameRow, CellFrame& frame) {
  int offset = layout.textLeft - layout.left;
  ColourCount backgrounds;
  std::array<CellLook, screenTextColumns> looks = looksOfTextRow(image, text, row);
  for (const CellLook& look : looks) backgrounds.add(look.background);
  Rgb bar = backgrounds.mostFrequent().value_or(Rgb{});
  for (int c = 0; c < frame.columns; ++c) frame.at(c, frameRow) = Cell{" ", bar, bar, false};
  for (int c = 0; c < screenTextColumns; ++c) {
    uint8_t character = text[row][c];
    Cell cell = textCell(character, looks[c]);
    bool besideText = (c > 0 && isText(text[row][c - 1])) ||
                      (c + 1 < screenTextColumns && isText(text[row][c + 1]));
    if (character == 0 && !looks[c].underline && besideText) {
      cell = Cell{" ", looks[c].background, looks[c].background, false};
    } else if (character == 0 && !looks[c].underline) {
      // No text: whatever is drawn there (a line of the monitor question's picture), at
      // one cell a text cell, its upper and lower halves.
      Block b = cellBlock(image, row, c);
      int middle = (b.y0 + b.y1) / 2;
      Rgb upper = countColours(image, {b.x0, b.x1, b.y0, middle})
                      .mostFrequent(looks[c].background)
                      .value_or(looks[c].background);
      Rgb lower = countColours(image, {b.x0, b.x1, middle, b.y1})
                      .mostFrequent(looks[c].background)
                      .value_or(looks[c].background);
      cell = Cell{upper == lower ? " " : "\u2580", upper, lower, false};
      if (upper == lower) cell.background = upper;
    }
    frame.at(offset + c, frameRow) = cell;
  }
}

// Whether any of the image lines [first, end) is marked.
bool anyMarked(const std::vector<bool>& lines, int first, int end) {
  first = std::clamp(first, 0, static_cast<int>(lines.size()));
  end = std::clamp(end, first, static_cast<int>(lines.size()));
  return std::any_of(lines.begin() + first, lines.begin() + end, [](bool b) { return b; });
}

// The image lines of screen text row `row`.
std::pair<int, int> linesOfTextRow(const screen::Image& image, int row) {
  return {imageLine(image, textCellLines * row), imageLine(image, textCellLines * (row + 1))};
}

}  // namespace

Rgb mostFrequentColour(const screen::Image& image, int x0, int x1, int y0, int y1) {
  return countColours(image, {x0, x1, y0, y1}).mostFrequent().value_or(Rgb{});
}

CellLook lookOfTextCell(const screen::Image& image, int row, int column) {
  Block b = cellBlock(image, row, column);
  // The image lines that show the cell's bottom dot row, of the screen's 200.
  int bottom = std::min(imageLine(image, 8 * row + 7), b.y1 - 1);
  CellLook look;
  ColourCount upper = countColours(image, {b.x0, b.x1, b.y0, bottom});
  look.background = upper.mostFrequent().value_or(Rgb{});
  look.foreground = upper.mostFrequent(look.background).value_or(contrastTo(look.background));
  ColourCount lowest = countColours(image, {b.x0, b.x1, bottom, b.y1});
  if (lowest.distinct() == 1) {
    Rgb colour = *lowest.mostFrequent();
    if (colour != look.background) {
      look.underline = true;
      look.underlineColour = colour;
    }
  }
  return look;
}

std::array<CellLook, screenTextColumns> looksOfTextRow(const screen::Image& image,
                                                       const pc::TextGrid& text, int row) {
  std::array<CellLook, screenTextColumns> looks;
  // On the composite monitor a glyph's dots come out in several colours and fringes, so one
  // cell alone says little: the colours that the row's characters share are its text colours.
  ColourCount upper;
  for (int c = 0; c < screenTextColumns; ++c) {
    if (!isText(text[row][c])) continue;
    Block b = cellBlock(image, row, c);
    b.y1 = std::min(imageLine(image, 8 * row + 7), b.y1 - 1);
    for (int y = b.y0; y < b.y1; ++y) {
      for (int x = b.x0; x < b.x1; ++x) upper.add(pixelAt(image, x, y));
    }
  }
  std::optional<Rgb> background = upper.mostFrequent();
  std::optional<Rgb> foreground = background ? upper.mostFrequent(background) : std::nullopt;
  for (int c = 0; c < screenTextColumns; ++c) {
    CellLook look = lookOfTextCell(image, row, c);
    if (background) {
      look.background = *background;
      look.foreground = foreground.value_or(contrastTo(*background));
      // The cursor: most of the bottom dot row in a colour other than the text's background.
      // After the text, where it blinks, the composite monitor shows it in a few colours,
      // fringed at its ends: there it is most of the row off the background, in its most
      // frequent colour. Under a character that would take a descender's fringes for it.
      Block b = cellBlock(image, row, c);
      b.y0 = std::min(imageLine(image, 8 * row + 7), b.y1 - 1);
      ColourCount lowest = countColours(image, b);
      const int area = (b.x1 - b.x0) * (b.y1 - b.y0);
      std::optional<Rgb> mark = lowest.mostFrequent(*background);
      const int marked = isText(text[row][c]) ? (mark ? lowest.count(*mark) : 0)
                                              : area - lowest.count(*background);
      look.underline = mark && 4 * marked >= 3 * area;
      if (look.underline) look.underlineColour = *mark;
    }
    looks[c] = look;
  }
  return looks;
}

CellFrame composeCells(const screen::Image& image, const pc::TextGrid& text,
                       const TerminalLayout& layout) {
  CellFrame frame;
  frame.columns = layout.width;
  frame.rows = layout.pictureRows + layout.textRowCount;
  frame.cells.assign(static_cast<size_t>(frame.columns) * frame.rows, Cell{});
  composeRows(image, text, layout, std::vector<bool>(static_cast<size_t>(frame.rows), true), frame);
  return frame;
}

void composeRows(const screen::Image& image, const pc::TextGrid& text, const TerminalLayout& layout,
                 const std::vector<bool>& rows, CellFrame& frame) {
  auto marked = [&](int row) { return rows[static_cast<size_t>(row)]; };
  if (image.width < screenTextColumns || image.height < screenTextRows) {
    for (int r = 0; r < frame.rows; ++r) {
      if (!marked(r)) continue;
      for (int c = 0; c < frame.columns; ++c) frame.at(c, r) = Cell{};
    }
    return;
  }
  // Beside a picture narrower than the text band: the picture's background colour.
  Rgb side = pixelAt(image, 0, 0);
  for (int r = 0; r < layout.pictureRows; ++r) {
    if (!marked(r)) continue;
    for (int c = 0; c < frame.columns; ++c) frame.at(c, r) = Cell{" ", side, side, false};
    composePictureRow(image, layout, r, frame);
  }
  // Text rows in order, each over what the rows above left, as where their bars meet.
  for (int row = 0; row < pictureTextRows; ++row) {
    RowSpan covered = rowsOfPictureText(image, layout, row);
    bool any = false;
    for (int r = covered.first; r < covered.end; ++r) any = any || marked(r);
    if (any) composePictureText(image, text, layout, row, rows, frame);
  }
  for (int i = 0; i < layout.textRowCount; ++i) {
    if (marked(layout.pictureRows + i)) {
      composeTextRow(image, text, layout, layout.firstTextRow + i, layout.pictureRows + i, frame);
    }
  }
}

std::vector<bool> rowsShowingLines(const screen::Image& image, const TerminalLayout& layout,
                                   const std::vector<bool>& lines) {
  const int pictureRows = layout.pictureRows;
  std::vector<bool> rows(static_cast<size_t>(pictureRows + layout.textRowCount), false);
  // Every picture row takes the colour beside the picture from the image's first pixel.
  const bool sideChanged = anyMarked(lines, 0, 1);
  for (int r = 0; r < pictureRows; ++r) {
    Block top = pictureBlock(image, layout, 0, 2 * r);
    Block bottom =
        2 * r + 1 < layout.picturePixelRows ? pictureBlock(image, layout, 0, 2 * r + 1) : top;
    // A half shows a thin line that it finds in the lines around it too.
    rows[static_cast<size_t>(r)] =
        sideChanged || anyMarked(lines, top.y0 - thinLineReach(top.y1 - top.y0),
                                 bottom.y1 + thinLineReach(bottom.y1 - bottom.y0));
  }
  for (int row = 0; row < pictureTextRows; ++row) {
    auto [first, end] = linesOfTextRow(image, row);
    if (!anyMarked(lines, first, end)) continue;
    RowSpan covered = rowsOfPictureText(image, layout, row);
    for (int r = covered.first; r < covered.end; ++r) rows[static_cast<size_t>(r)] = true;
  }
  for (int i = 0; i < layout.textRowCount; ++i) {
    auto [first, end] = linesOfTextRow(image, layout.firstTextRow + i);
    if (anyMarked(lines, first, end)) rows[static_cast<size_t>(pictureRows + i)] = true;
  }
  return rows;
}

}  // namespace tale::frontend::terminal
