#include "frontend/terminal/screen_cells.h"

#include <algorithm>
#include <array>
#include <optional>

#include "screen/cp437.h"

namespace tale::frontend::terminal {

namespace {

constexpr int screenLines = screenTextRows * textCellLines;
constexpr int pictureLines = pictureTextRows * textCellLines;
constexpr int screenDots = 640;  // the width of the grid that the shift is counted in
// Blanks between two words that still belong to one run of text.
constexpr int widestGapInRun = 2;

Rgb pixelAt(const screen::Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2]};
}

// The colours of a block of pixels, most frequent first.
class ColourCount {
 public:
  void add(Rgb c) {
    for (auto& [colour, count] : counts_) {
      if (colour == c) {
        ++count;
        return;
      }
    }
    counts_.push_back({c, 1});
  }
  // The most frequent colour other than `except`, if any.
  std::optional<Rgb> mostFrequent(std::optional<Rgb> except = std::nullopt) const {
    std::optional<Rgb> best;
    int bestCount = 0;
    for (const auto& [colour, count] : counts_) {
      if (count > bestCount && colour != except) {
        best = colour;
        bestCount = count;
      }
    }
    return best;
  }
  size_t distinct() const { return counts_.size(); }
  int count(Rgb c) const {
    for (const auto& [colour, n] : counts_) {
      if (colour == c) return n;
    }
    return 0;
  }

 private:
  std::vector<std::pair<Rgb, int>> counts_;
};

struct Block {
  int x0, x1, y0, y1;
};

// The first image row that shows screen line `line` of 200, as the renderer repeats lines
// for the aspect correction.
int imageLine(const screen::Image& image, int line) {
  return (line * image.height + screenLines - 1) / screenLines;
}

// The pixels of a text cell; `shift` moves the picture as CRT register 2 does. Cut to the
// image, and never empty.
Block cellBlock(const screen::Image& image, int row, int column, int shift) {
  int offset = shift * image.width / screenDots;
  int x0 = std::clamp(column * image.width / screenTextColumns + offset, 0, image.width - 1);
  int x1 = std::clamp((column + 1) * image.width / screenTextColumns + offset, x0 + 1, image.width);
  return {x0, x1, imageLine(image, 8 * row), imageLine(image, 8 * row + 8)};
}

ColourCount countColours(const screen::Image& image, Block b) {
  ColourCount count;
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) count.add(pixelAt(image, x, y));
  }
  return count;
}

Rgb average(const screen::Image& image, Block b) {
  long sum[3] = {0, 0, 0};
  long n = 0;
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const uint8_t* p = image.pixel(x, y);
      for (int i = 0; i < 3; ++i) sum[i] += p[i];
      ++n;
    }
  }
  if (n == 0) return {};
  return {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
          static_cast<uint8_t>(sum[2] / n)};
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

void composePicture(const screen::Image& image, const TerminalLayout& layout, CellFrame& frame) {
  int offset = layout.pictureLeft - layout.left;
  int sourceLines = image.height * pictureLines / screenLines;
  int w = layout.pictureColumns;
  int h = layout.picturePixelRows;
  auto sample = [&](int px, int py) {
    Block b{px * image.width / w, (px + 1) * image.width / w, py * sourceLines / h,
            (py + 1) * sourceLines / h};
    b.x1 = std::max(b.x1, b.x0 + 1);
    b.y1 = std::max(b.y1, b.y0 + 1);
    return average(image, b);
  };
  for (int row = 0; row < layout.pictureRows; ++row) {
    for (int x = 0; x < w; ++x) {
      Rgb upper = sample(x, 2 * row);
      Rgb lower = 2 * row + 1 < h ? sample(x, 2 * row + 1) : upper;
      Cell& cell = frame.at(offset + x, row);
      // A cell of one colour is a blank: it leaves no seams between cells in any font.
      cell.glyph = upper == lower ? " " : "\u2580";
      cell.foreground = upper;
      cell.background = lower;
    }
  }
}

// Text over the picture (the credits, the monitor question): each run of words as real
// characters on a bar of its background, centred where the run stands on the screen.
void composePictureText(const screen::Image& image, const pc::TextGrid& text,
                        const TerminalLayout& layout, int shift, CellFrame& frame) {
  int offset = layout.pictureLeft - layout.left;
  for (int row = 0; row < pictureTextRows; ++row) {
    std::array<CellLook, screenTextColumns> looks = looksOfTextRow(image, text, row, shift);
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
      for (int c = column + 1; c < screenTextColumns && c <= last + widestGapInRun + 1; ++c) {
        if (shown(text[row][c], looks[c])) last = c;
      }
      column = last + 1;
      int length = last - first + 1;
      RowSpan rows = pictureRowsOfTextRow(layout, row);
      // One cell more each side: the composite monitor's colour fringes of the glyphs.
      RowSpan columns = pictureColumnsOfTextColumns(layout, std::max(0, first - 1),
                                                    std::min(screenTextColumns, last + 2));
      Rgb bar = looks[first].background;
      for (int r = rows.first; r < std::min(rows.end, layout.pictureRows); ++r) {
        for (int c = columns.first; c < columns.end; ++c) {
          frame.at(offset + c, r) = Cell{" ", bar, bar, false};
        }
      }
      int textRow = std::min(rows.first + (rows.end - rows.first - 1) / 2, layout.pictureRows - 1);
      int start = offset + (columns.first + columns.end) / 2 - length / 2;
      start = std::clamp(start, 0, std::max(0, frame.columns - length));
      for (int i = 0; i < length && start + i < frame.columns; ++i) {
        frame.at(start + i, textRow) = textCell(text[row][first + i], looks[first + i]);
      }
    }
  }
}

void composeTextBand(const screen::Image& image, const pc::TextGrid& text,
                     const TerminalLayout& layout, int shift, CellFrame& frame) {
  int offset = layout.textLeft - layout.left;
  for (int i = 0; i < layout.textRowCount; ++i) {
    int row = layout.firstTextRow + i;
    int frameRow = layout.pictureRows + i;
    ColourCount backgrounds;
    std::array<CellLook, screenTextColumns> looks = looksOfTextRow(image, text, row, shift);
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
        Block b = cellBlock(image, row, c, shift);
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
}

}  // namespace

CellLook lookOfTextCell(const screen::Image& image, int row, int column, int shift) {
  Block b = cellBlock(image, row, column, shift);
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
                                                       const pc::TextGrid& text, int row,
                                                       int shift) {
  std::array<CellLook, screenTextColumns> looks;
  // On the composite monitor a glyph's dots come out in several colours and fringes, so one
  // cell alone says little: the colours that the row's characters share are its text colours.
  ColourCount upper;
  for (int c = 0; c < screenTextColumns; ++c) {
    if (!isText(text[row][c])) continue;
    Block b = cellBlock(image, row, c, shift);
    b.y1 = std::min(imageLine(image, 8 * row + 7), b.y1 - 1);
    for (int y = b.y0; y < b.y1; ++y) {
      for (int x = b.x0; x < b.x1; ++x) upper.add(pixelAt(image, x, y));
    }
  }
  std::optional<Rgb> background = upper.mostFrequent();
  std::optional<Rgb> foreground = background ? upper.mostFrequent(background) : std::nullopt;
  for (int c = 0; c < screenTextColumns; ++c) {
    CellLook look = lookOfTextCell(image, row, c, shift);
    if (background) {
      look.background = *background;
      look.foreground = foreground.value_or(contrastTo(*background));
      // The cursor: most of the bottom dot row in a colour other than the text's background.
      Block b = cellBlock(image, row, c, shift);
      b.y0 = std::min(imageLine(image, 8 * row + 7), b.y1 - 1);
      ColourCount lowest = countColours(image, b);
      std::optional<Rgb> mark = lowest.mostFrequent();
      look.underline = mark && *mark != *background &&
                       4 * lowest.count(*mark) >= 3 * (b.x1 - b.x0) * (b.y1 - b.y0);
      if (look.underline) look.underlineColour = *mark;
    }
    looks[c] = look;
  }
  return looks;
}

CellFrame composeCells(const screen::Image& image, const pc::TextGrid& text,
                       const TerminalLayout& layout, int shift) {
  CellFrame frame;
  frame.columns = layout.width;
  frame.rows = layout.pictureRows + layout.textRowCount;
  frame.cells.assign(static_cast<size_t>(frame.columns) * frame.rows, Cell{});
  if (image.width < screenTextColumns || image.height < screenTextRows) return frame;
  // Beside a picture narrower than the text band: the picture's background colour.
  Rgb side = pixelAt(image, 0, 0);
  for (int r = 0; r < layout.pictureRows; ++r) {
    for (int c = 0; c < frame.columns; ++c) frame.at(c, r) = Cell{" ", side, side, false};
  }
  composePicture(image, layout, frame);
  composePictureText(image, text, layout, shift, frame);
  composeTextBand(image, text, layout, shift, frame);
  return frame;
}

}  // namespace tale::frontend::terminal
