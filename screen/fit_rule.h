// The fit rule: how every front end sizes the screen image to the room it has (a window, a
// full screen, a terminal's cells, a web page's stage). The image is shown as large as fits
// with its proportions kept; it is rendered at the largest whole scale within that size, so
// that its dots stay sharp-edged, and taken the rest of the way in one smooth step, without
// the uneven dot widths of nearest-neighbour at a fractional scale. Sizes are in real pixels
// (device pixels, on a high-DPI display).
#pragma once

#include "base/export.h"

namespace tale::screen {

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

// fit: the largest size that keeps the proportions, as above. integer: whole scales only, the
// largest that fits, centred; an area too small even for scale 1 shrinks it, sharp.
enum class ScaleMode { fit, integer };

// How the image is shown: rendered at `scale`, then drawn into `place` inside the area,
// smoothly when that is not the rendered size.
struct Placement {
  int scale = 1;
  PixelRect place;
  bool smooth = false;
  bool operator==(const Placement&) const = default;
};

// The largest whole scale, at most the renderer's largest, at which `image` fits inside `area`;
// 0 when it does not fit even at 1.
TALE_EXPORT int wholeScaleToFit(PixelSize image, PixelSize area);
// The largest size of the proportions of `shape` that fits inside `area`: one side the area's,
// the other rounded down, and at least 1. Empty when either size is empty.
TALE_EXPORT PixelSize largestWithin(PixelSize shape, PixelSize area);
// `image` centred in `area` at its own size when it fits, else at largestWithin; the odd pixel
// of the margins goes right and below. Empty when either size is empty.
PixelRect letterbox(PixelSize image, PixelSize area);
// The placement of an image of `image` pixels at scale 1 in `area`. Scale 1 and an empty place
// when there is nothing to draw into.
TALE_EXPORT Placement placeImage(PixelSize image, PixelSize area, ScaleMode mode);

}  // namespace tale::screen
