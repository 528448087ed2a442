// The window's arithmetic, free of SDL: the fit rule that places the screen image in the
// window's drawing area, and the size a new window opens at. Sizes are in real pixels.
#pragma once

#include <optional>
#include <string>

#include "frontend/window/window_settings.h"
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

// What a new window is to show: the image at scale 1, and the same without the border when
// the border is on (none when it is off).
struct WindowImage {
  PixelSize image;
  std::optional<PixelSize> withoutBorder{};
};

// The size a window opens at, and what the reader is told about it (empty: nothing).
struct OpeningSize {
  PixelSize size;
  std::string note{};
  bool operator==(const OpeningSize&) const = default;
};

// The size at which a window of `image` opens in `room` (the desktop's work area less the
// window's frame; none when it is not known). `scale`, the scale asked for, is kept when it
// fits; else, and when none was asked for, the window is the largest that fits: by the fit
// rule, or at the largest whole scale in integer mode (never below scale 1). The note says when
// a scale asked for does not fit, and in integer mode when only scale 1 fits, with the scale
// that the border's room would give.
OpeningSize openingSize(const WindowImage& image, std::optional<PixelSize> room,
                        std::optional<int> scale, ScaleMode mode);

}  // namespace tale::frontend
