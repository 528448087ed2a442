// The window's arithmetic, free of SDL: the whole-number scale at which the screen image fits
// a window, the scale a new window starts at, and where the image lies inside a window that
// is larger (a letterbox) or smaller than it, in either scale mode. Sizes are in real pixels.
#pragma once

#include "frontend/window/window_settings.h"
#include "screen/frame_geometry.h"

namespace tale::frontend {

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The largest whole scale the screen renderer offers.
inline constexpr int maxWindowScale = screen::maxScale;

// The largest whole scale, at most maxWindowScale, at which `image` fits inside `area`; 0 when
// it does not fit even at 1.
int wholeScaleToFit(PixelSize image, PixelSize area);
// The scale at which a window opens: the largest that fits three quarters of the desktop, and
// at least 1 on a desktop too small for that.
int startingScale(PixelSize image, PixelSize desktop);
// The scale to render at for a window whose drawing area is `output`: as large as fits, and
// 1 when even that does not fit (the image is then shrunk).
int renderScale(PixelSize image, PixelSize output);
// Where an image of `image` pixels is drawn in `output`: centred at its own size when it
// fits, else shrunk, keeping its proportions, to the largest size that fits. Empty when
// either size is empty.
PixelRect letterbox(PixelSize image, PixelSize output);

// How the screen image is shown in a window's drawing area: rendered at a whole scale, then
// drawn into `place`, smoothly when that is not the rendered size.
struct Placement {
  int scale = 1;
  PixelRect place;
  bool smooth = false;
  bool operator==(const Placement&) const = default;
};
// Integer: the largest whole scale that fits, letterboxed (shrunk, sharp, when even 1 does not
// fit). Fit: the largest size that fits keeping the proportions, rendered at the largest whole
// scale within it and taken the rest of the way smoothly, so that dots stay sharp-edged
// without the uneven widths of nearest-neighbour at a fractional scale.
Placement placeImage(PixelSize image, PixelSize output, ScaleMode mode);

}  // namespace tale::frontend
