// An RGBA image as a sixel image: one colour register for each of its colours (the 256 most
// frequent, when there are more, the others shown as the nearest of those), so that a picture
// of a few display colours comes out in exactly those colours. libchafa's own sixel encoder
// builds its palette by averaging, which turns such colours into their neighbours.
#pragma once

#include <string>
#include <string_view>

#include "base/export.h"

namespace tale::frontend::terminal {

// `rgba` holds `width` x `height` pixels, rows from the top; the alpha is ignored.
TALE_EXPORT void appendSixelImage(std::string& out, std::string_view rgba, int width, int height);

}  // namespace tale::frontend::terminal
