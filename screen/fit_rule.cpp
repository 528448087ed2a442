/*
 * Works out where an image goes in an area and at which whole scale to render it. placeImage
 * combines the other functions: wholeScaleToFit picks the scale, largestWithin the proportional
 * size, and letterbox the centred position. Each of them tests for empty sizes before it divides.
 */
#include "screen/fit_rule.h"

#include <algorithm>
#include <cstdint>

#include "screen/frame_geometry.h"

namespace tale::screen {

namespace {

bool empty(PixelSize size) {
  return size.width <= 0 || size.height <= 0;
}

PixelSize scaled(PixelSize size, int scale) {
  return {size.width * scale, size.height * scale};
}

}  // namespace

int wholeScaleToFit(PixelSize image, PixelSize area) {
  if (empty(image) || empty(area)) return 0;
  return std::min({area.width / image.width, area.height / image.height, maxScale});
}

PixelSize largestWithin(PixelSize shape, PixelSize area) {
  // For a 4 x 3 shape in 1920 x 1080, 5760 is more than 4320, so the height limits it: 4320 / 3 =
  // 1440 wide.
  if (empty(shape) || empty(area)) return {};
  // Which side of the area limits the shape, the two ratios compared in 64 bits.
  const int64_t byWidth = int64_t{area.width} * shape.height;
  const int64_t byHeight = int64_t{area.height} * shape.width;
  PixelSize size = byWidth <= byHeight
                       ? PixelSize{area.width, static_cast<int>(byWidth / shape.width)}
                       : PixelSize{static_cast<int>(byHeight / shape.height), area.height};
  return {std::max(size.width, 1), std::max(size.height, 1)};
}

PixelRect letterbox(PixelSize image, PixelSize area) {
  if (empty(image) || empty(area)) return {};
  const bool fits = image.width <= area.width && image.height <= area.height;
  const PixelSize shown = fits ? image : largestWithin(image, area);
  return {(area.width - shown.width) / 2, (area.height - shown.height) / 2, shown.width,
          shown.height};
}

Placement placeImage(PixelSize image, PixelSize area, ScaleMode mode) {
  if (empty(image) || empty(area)) return {1, {}, false};
  if (mode == ScaleMode::integer) {
    // Scale 1 stands even when the image is too large; letterbox then shrinks the place.
    const int scale = std::max(1, wholeScaleToFit(image, area));
    return {scale, letterbox(scaled(image, scale), area), false};
  }
  // largestWithin never exceeds the area, so letterbox only centres its result here.
  const PixelRect place = letterbox(largestWithin(image, area), area);
  const int scale = std::max(1, wholeScaleToFit(image, {place.width, place.height}));
  const PixelSize rendered = scaled(image, scale);
  return {scale, place, rendered.width != place.width || rendered.height != place.height};
}

}  // namespace tale::screen
