// The lines of a picture that are thinner than the cells that show them: a one-dot frame side
// is a tenth of a cell at 80 columns, and a cell that shows the most frequent colour of its dots
// would lose it. A cell that holds any dot of such a line shows the line instead.
#pragma once

#include <optional>

#include "frontend/terminal/terminal_colour.h"
#include "screen/screen_image.h"

namespace tale::frontend::terminal {

// The dots [x0, x1) x [y0, y1) of an image.
struct DotBox {
  int x0, x1, y0, y1;
};

// The colour of a thin line through `box`, if one passes through it on the background that
// the box's surroundings show most: across each row of the box (or down each column) the dots
// off the background are none, or one run no longer than the box is wide (high) with the
// background for as far again each side, or the picture's edge. A texture (a fill pattern,
// dithering) has runs closer together and is no line. The colour is that of the line's dot in
// the box that differs most from the background, so that a composite monitor's fringed line
// shows its bright core; its faint fringes count as background. The picture is the image's
// lines [0, pictureLines).
std::optional<Rgb> thinLineColour(const screen::Image& image, int pictureLines, DotBox box);
// How many dots beyond each side of a box `size` dots wide (or high) thinLineColour looks.
constexpr int thinLineReach(int size) {
  return 2 * size + 1;
}

}  // namespace tale::frontend::terminal
