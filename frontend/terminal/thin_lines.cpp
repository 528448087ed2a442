#include "frontend/terminal/thin_lines.h"

#include <algorithm>

#include "frontend/terminal/screen_cells.h"

namespace tale::frontend::terminal {

namespace {

Rgb dotAt(const screen::Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2]};
}

int distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r;
  const int dg = a.g - b.g;
  const int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// Dots this near the background (as a squared distance) count as background: the composite
// monitor's faint fringes beside a line, which are no part of it.
constexpr int nearBackground = 64 * 64;

// What one row (or column) of a box holds: no dot off the background, one thin line, a run
// of dots wider than the box (a shape, or a line that runs along the row), or runs closer
// together than the box is wide (a texture).
enum class Crossing { empty, line, wide, crowded };

// The line of dots that a row or column of the box lies on.
template <typename At>
struct DotLine {
  At at;       // at(i): the colour of the line's i-th dot
  int length;  // its dots, to the picture's edge
  int first;   // the box covers [first, end) of it
  int end;
  Rgb background;
  bool off(int i) const { return distance(at(i), background) > nearBackground; }
};

// Whether the run of dots off the background from dot `from` on, a dot `step` at a time, is
// longer than `width`.
template <typename At>
bool wideRunFrom(const DotLine<At>& line, int from, int step, int width) {
  int length = 0;
  for (int i = from; i >= 0 && i < line.length && line.off(i) && length <= width; i += step) {
    ++length;
  }
  return length > width;
}

// The most distinct of the line's dots in the box goes into `colour` when it differs more
// from the background than `farthest`, which it then raises.
template <typename At>
Crossing crossingOf(const DotLine<At>& line, Rgb& colour, int& farthest) {
  const int width = line.end - line.first;
  int start = line.first;
  while (start < line.end && !line.off(start)) ++start;
  if (start == line.end) return Crossing::empty;
  // The run of dots off the background through the box's first one, wherever it starts.
  int runStart = start;
  while (runStart > 0 && start - runStart <= width && line.off(runStart - 1)) --runStart;
  int runEnd = start + 1;
  while (runEnd < line.length && runEnd - runStart <= width && line.off(runEnd)) ++runEnd;
  if (runEnd - runStart > width) return Crossing::wide;
  // The background as far again each side, or the picture's edge, or a shape wider than the
  // box (a line that runs into one, or beside it); that covers the rest of the box. Another
  // run as short there is a texture.
  for (int i = runStart - 1; i >= std::max(0, runStart - width); --i) {
    if (!line.off(i)) continue;
    if (!wideRunFrom(line, i, -1, width)) return Crossing::crowded;
    break;
  }
  for (int i = runEnd; i < std::min(line.length, runEnd + width); ++i) {
    if (!line.off(i)) continue;
    if (!wideRunFrom(line, i, 1, width)) return Crossing::crowded;
    break;
  }
  for (int i = start; i < std::min(runEnd, line.end); ++i) {
    const int d = distance(line.at(i), line.background);
    if (d > farthest) {
      farthest = d;
      colour = line.at(i);
    }
  }
  return Crossing::line;
}

// What the rows (or columns) that `lineAt(i)` gives for i in [first, end) hold together.
struct Crossings {
  // None a texture, and one at least a thin line; the others may hold nothing or a wide run,
  // which is a line that meets this one (where a hill's outline runs into a frame's side).
  bool line = false;
  bool crowded = false;  // any one a texture
};

template <typename LineAt>
Crossings crossingsAlong(const LineAt& lineAt, int first, int end, Rgb& colour, int& farthest) {
  Rgb found = colour;
  int most = farthest;
  bool any = false;
  Crossings crossings;
  for (int i = first; i < end; ++i) {
    const Crossing crossing = crossingOf(lineAt(i), found, most);
    any = any || crossing == Crossing::line;
    crossings.crowded = crossings.crowded || crossing == Crossing::crowded;
  }
  crossings.line = any && !crossings.crowded;
  if (crossings.line) {
    colour = found;
    farthest = most;
  }
  return crossings;
}

}  // namespace

std::optional<Rgb> thinLineColour(const screen::Image& image, int pictureLines, DotBox box) {
  // The background is what the box and its neighbours show most.
  const int width = box.x1 - box.x0;
  const int height = box.y1 - box.y0;
  const Rgb background =
      mostFrequentColour(image, std::max(box.x0 - width, 0), std::min(box.x1 + width, image.width),
                         std::max(box.y0 - height, 0), std::min(box.y1 + height, pictureLines));
  Rgb colour = background;
  int farthest = 0;
  // Across the rows: a line that runs up and down (or aslant, steeply).
  auto row = [&](int y) {
    auto at = [&image, y](int x) { return dotAt(image, x, y); };
    return DotLine<decltype(at)>{at, image.width, box.x0, box.x1, background};
  };
  // Down the columns: a line that runs across.
  auto column = [&](int x) {
    auto at = [&image, x](int y) { return dotAt(image, x, y); };
    return DotLine<decltype(at)>{at, pictureLines, box.y0, box.y1, background};
  };
  const Crossings rows = crossingsAlong(row, box.y0, box.y1, colour, farthest);
  const Crossings columns = crossingsAlong(column, box.x0, box.x1, colour, farthest);
  // A line one way is a texture when its dots crowd the other way: a fill pattern's rows of
  // dots seen a line at a time.
  const bool upright = rows.line && !columns.crowded;
  const bool across = columns.line && !rows.crowded;
  if (!upright && !across) return std::nullopt;
  return colour;
}

}  // namespace tale::frontend::terminal
