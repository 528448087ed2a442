// Where a window shows the reader's text rows, for tests that wait for a screen by what it
// holds: the bordered screen image (768 x 576, or 768 x 480 without the 4:3 correction) fills
// the window as large as fits, centred; the display area within it holds 25 rows of text.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "support/x_server.h"

namespace tale::testing {

// Whether any dot of text row `row` (0 to 24) differs from the border's colour (which is the
// background's), the border at its sides included: the picture shift may move the text into
// it.
inline bool textRowLit(const ScreenShot& shot, int row, bool aspect = true) {
  constexpr double width = 768;
  const double height = aspect ? 576 : 480;
  const double areaTop = aspect ? 48 : 40;
  const double rowHeight = (height - 2 * areaTop) / 25;
  const double scale = std::min(shot.width / width, shot.height / height);
  const double left = (shot.width - width * scale) / 2;
  const double imageTop = (shot.height - height * scale) / 2;
  const double top = imageTop + (areaTop + row * rowHeight) * scale;
  const int y0 = static_cast<int>(top) + 1;
  const int y1 = std::min(shot.height, static_cast<int>(top + rowHeight * scale) - 1);
  const int x0 = std::max(0, static_cast<int>(left));
  const int x1 = std::min(shot.width, static_cast<int>(left + width * scale));
  const auto border = shot.at(x0 + 1, std::max(0, static_cast<int>(imageTop) + 1));
  for (int y = std::max(0, y0); y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const auto c = shot.at(x, y);
      if (std::abs(c[0] - border[0]) + std::abs(c[1] - border[1]) + std::abs(c[2] - border[2]) >
          60) {
        return true;
      }
    }
  }
  return false;
}

// The reader's screens, told apart by their rows: the title screen ends with two rows of
// instructions (rows 22 and 23); a story page of one line ends with THE END (row 20) and
// nothing below; the prompt at the end is one row (18) alone.
inline bool titleScreenShown(const ScreenShot& shot, bool aspect = true) {
  return textRowLit(shot, 22, aspect) && textRowLit(shot, 23, aspect);
}
inline bool lastPageShown(const ScreenShot& shot, bool aspect = true) {
  return textRowLit(shot, 20, aspect) && !textRowLit(shot, 22, aspect);
}

}  // namespace tale::testing
