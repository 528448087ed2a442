/*
 * Turns cell frames and short notes into escape-sequence text, appended to a string that the
 * caller sends on; nothing is written to the terminal here. Full and partial redraws share one
 * loop and differ only in the test that picks cells. No state is kept between calls: the functions
 * that set colours or reverse video reset the attributes first and last, so their text does not
 * depend on what was appended before it.
 */
#include "frontend/terminal/frame_writer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tale::frontend::terminal {

void appendMove(std::string& out, int column, int row) {
  // The sequence takes the row first and counts from 1, so column 4, row 0 becomes "ESC [ 1 ; 5
  // H".
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

namespace {

// The cells of `frame` for which `wanted` holds, each run of them after one cursor move, the
// colours set only where they change.
template <typename Wanted>
void appendCells(std::string& out, const CellFrame& frame, int left, int top, ColourMode mode,
                 Wanted wanted) {
  // Empty at first, matching the reset below: whatever colour the first cell needs compares as
  // different and is sent.
  std::optional<Rgb> foreground;
  std::optional<Rgb> background;
  bool underline = false;
  out += "\x1b[0m";
  for (int row = 0; row < frame.rows; ++row) {
    // A new row needs a move of its own, as the text does not rely on the terminal wrapping at the
    // frame's edge.
    bool moved = false;
    for (int column = 0; column < frame.columns; ++column) {
      const Cell& cell = frame.at(column, row);
      if (!wanted(column, row, cell)) {
        moved = false;
        continue;
      }
      // Within a run the terminal advances the cursor itself, which holds only while a glyph fills
      // exactly one column.
      if (!moved) appendMove(out, left + column, top + row);
      moved = true;
      if (cell.underline != underline) {
        out += cell.underline ? "\x1b[4m" : "\x1b[24m";
        underline = cell.underline;
      }
      // A blank shows no foreground, so it keeps whatever was set.
      bool blank = cell.glyph == " " && !cell.underline;
      if (!blank && foreground != cell.foreground) {
        appendForeground(out, mode, cell.foreground);
        foreground = cell.foreground;
      }
      if (background != cell.background) {
        appendBackground(out, mode, cell.background);
        background = cell.background;
      }
      out += cell.glyph;
    }
  }
  out += "\x1b[0m";
}

}  // namespace

void appendFrame(std::string& out, const CellFrame& frame, int left, int top, ColourMode mode,
                 bool skipPicture) {
  appendCells(out, frame, left, top, mode,
              [&](int, int, const Cell& cell) { return !(skipPicture && cell.picture); });
}

void appendChangedCells(std::string& out, const CellFrame& frame, const CellFrame& shown, int left,
                        int top, ColourMode mode, bool skipPicture) {
  // Without this return, equal frames would still append the two resets.
  if (frame.cells == shown.cells) return;
  appendCells(out, frame, left, top, mode, [&](int column, int row, const Cell& cell) {
    return !(skipPicture && cell.picture) && cell != shown.at(column, row);
  });
}

void appendSurround(std::string& out, TerminalSize size, const CellFrame& frame, int left, int top,
                    ColourMode mode, Rgb colour) {
  out += "\x1b[0m";
  appendBackground(out, mode, colour);
  auto blanks = [&](int column, int row, int count) {
    // A frame that touches or passes the terminal's edge gives a zero or negative count, which the
    // cast to size_t below would make huge.
    if (count <= 0) return;
    appendMove(out, column, row);
    out.append(static_cast<size_t>(count), ' ');
  };
  for (int row = 0; row < size.rows; ++row) {
    if (row < top || row >= top + frame.rows) {
      blanks(0, row, size.columns);
    } else {
      blanks(0, row, left);
      // With 100 columns, left 10 and a frame of 80, this starts at column 90 and paints 10
      // blanks.
      blanks(left + frame.columns, row, size.columns - left - frame.columns);
    }
  }
  out += "\x1b[0m";
}

void appendNoteLine(std::string& out, TerminalSize size, std::string_view note, bool utf8) {
  if (size.columns <= 0 || size.rows <= 0) return;
  appendMove(out, 0, 0);
  out += "\x1b[0;7m";
  int columns = 0;
  for (size_t at = 0; at < note.size() && columns < size.columns; ++columns) {
    const auto lead = static_cast<unsigned char>(note[at]);
    // The lead byte gives the length: 0xE2 means 3 bytes. A stray continuation byte such as 0x82
    // counts as 1 and ends up as '?'.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    bool whole = at + length <= note.size();
    for (size_t i = 1; whole && i < length; ++i) {
      whole = (static_cast<unsigned char>(note[at + i]) & 0xC0) == 0x80;
    }
    // Only the lead byte of a broken character is consumed, so the byte after it is tried as a new
    // start.
    if (!whole) length = 1;
    const bool shown =
        whole && lead >= 0x20 && lead != 0x7F && (lead < 0x80 || (utf8 && lead >= 0xC0));
    if (shown) {
      out.append(note.substr(at, length));
    } else {
      out += '?';
    }
    at += length;
  }
  // The loop stops at the terminal's width, so the count cannot be negative; the blanks carry the
  // reverse video to the right edge.
  out.append(static_cast<size_t>(size.columns - columns), ' ');
  out += "\x1b[0m";
}

void appendTooSmallNote(std::string& out, TerminalSize size) {
  appendClearScreen(out);
  if (size.columns <= 0 || size.rows <= 0) return;
  const std::string columns = std::to_string(minimumTerminal.columns);
  const std::string rows = std::to_string(minimumTerminal.rows);
  // The longest that fits, in one line or a few: the size needed in each but the last.
  const std::vector<std::vector<std::string>> forms = {
      {"Terminal too small: tale needs " + columns + " x " + rows + "."},
      {"Too small: needs " + columns + " x " + rows},
      {"Too small:", "needs " + columns + " x " + rows},
      {"Too small", columns + "x" + rows},
      {"Too", "small", columns + "x" + rows},
      {"Too small"}};
  auto fits = [&](const std::vector<std::string>& lines) {
    return static_cast<int>(lines.size()) <= size.rows &&
           std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
             // The forms are plain ASCII, so bytes equal columns.
             return static_cast<int>(line.size()) <= size.columns;
           });
  };
  auto chosen = std::find_if(forms.begin(), forms.end(), fits);
  // When nothing fits, the last form is cut below: 5 columns and 1 row show "Too s".
  std::vector<std::string> lines = chosen == forms.end() ? forms.back() : *chosen;
  const int top = (size.rows - static_cast<int>(lines.size())) / 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    line.resize(std::min<size_t>(line.size(), static_cast<size_t>(size.columns)));
    appendMove(out, (size.columns - static_cast<int>(line.size())) / 2,
               std::max(top, 0) + static_cast<int>(i));
    out += line;
  }
}

void appendClearScreen(std::string& out) {
  // The reset comes first because many terminals fill erased cells with the current background
  // colour.
  out += "\x1b[0m\x1b[2J";
}

}  // namespace tale::frontend::terminal
