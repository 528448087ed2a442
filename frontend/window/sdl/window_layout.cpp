/*
 * Picks the size a window opens at, with a note for the reader when the scale asked for does not
 * fit or whole scales allow only 1. A scale that fits is taken in either mode; after that, fit
 * mode fills the room and the other mode takes the largest whole scale. An empty note means there
 * is nothing to tell.
 */
#include "frontend/window/sdl/window_layout.h"

#include <algorithm>

namespace tale::frontend {

namespace {

PixelSize scaled(PixelSize size, int scale) {
  return {size.width * scale, size.height * scale};
}

bool fits(PixelSize size, PixelSize room) {
  return size.width <= room.width && size.height <= room.height;
}

std::string shown(PixelSize size) {
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// What turning the border off would give where the whole scale is `scale`.
std::string borderHint(const WindowImage& image, PixelSize room, int scale) {
  if (!image.withoutBorder) return {};
  const int plain = wholeScaleToFit(*image.withoutBorder, room);
  // Worth a hint only if it gains a scale.
  if (plain <= scale) return {};
  return "; --border off would fit scale " + std::to_string(plain) + " (" +
         shown(scaled(*image.withoutBorder, plain)) + ")";
}

}  // namespace

OpeningSize openingSize(const WindowImage& image, std::optional<PixelSize> room,
                        std::optional<int> scale, ScaleMode mode) {
  const int asked = std::clamp(scale.value_or(1), 1, maxWindowScale);
  // With no usable room nothing can be checked, so the scale asked for, or 1, is taken as it is.
  if (!room || room->width <= 0 || room->height <= 0) return {scaled(image.image, asked)};
  if (scale && fits(scaled(image.image, asked), *room)) return {scaled(image.image, asked)};
  const std::string area = "the " + shown(*room) + " work area";
  const std::string notFitting = scale ? "--scale " + std::to_string(asked) + " (" +
                                             shown(scaled(image.image, asked)) + ") does not fit " +
                                             area + "; "
                                       : std::string();
  if (mode == ScaleMode::fit) {
    const PixelSize fitted = screen::largestWithin(image.image, *room);
    if (!scale) return {fitted};
    // The scale asked for is known not to fit, so asked - 1 is the most a whole scale could reach
    // with the border: for 3, the hint appears only if the borderless image fits at 3 or more.
    return {fitted, notFitting + "the window opens at " + shown(fitted) +
                        ", the largest that fits" + borderHint(image, *room, asked - 1)};
  }
  const int whole = wholeScaleToFit(image.image, *room);
  if (whole < 1) {
    // Not even scale 1 fits: the window takes the room, and the image is shrunk into it.
    return {screen::largestWithin(image.image, *room),
            notFitting + "scale 1 (" + shown(image.image) + ") is larger than " + area +
                "; the window opens smaller" + borderHint(image, *room, 0)};
  }
  // Here `whole` is below the scale asked for, which failed the fit above.
  if (scale) {
    return {scaled(image.image, whole), notFitting + "the window opens at scale " +
                                            std::to_string(whole) +
                                            borderHint(image, *room, whole)};
  }
  // From scale 2 up the size needs no explaining; at 1 the note tells why the window is small.
  if (whole > 1) return {scaled(image.image, whole)};
  return {scaled(image.image, 1), "only scale 1 (" + shown(image.image) + ") fits " + area +
                                      " in whole scales" + borderHint(image, *room, 1)};
}

}  // namespace tale::frontend
