// The window's arithmetic, free of SDL: the fit rule that places the screen image in the
// window's drawing area, and the scale a new window starts at. Sizes are in real pixels.
#pragma once

#include "screen/fit_rule.h"
#include "screen/frame_geometry.h"

namespace tale::frontend {

using screen::PixelRect;
using screen::PixelSize;
using screen::placeImage;
using screen::Placement;
using screen::wholeScaleToFit;

// The largest whole scale the screen renderer offers.
inline constexpr int maxWindowScale = screen::maxScale;

// The scale at which a window opens: the largest that fits three quarters of the desktop, and
// at least 1 on a desktop too small for that.
int startingScale(PixelSize image, PixelSize desktop);

}  // namespace tale::frontend
