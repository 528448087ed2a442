#include "frontend/window/sdl/window_layout.h"

#include <algorithm>
#include <cstdint>

namespace tale::frontend {

namespace {

bool empty(PixelSize size) {
  return size.width <= 0 || size.height <= 0;
}

}  // namespace

int wholeScaleToFit(PixelSize image, PixelSize area) {
  if (empty(image) || empty(area)) return 0;
  return std::min({area.width / image.width, area.height / image.height, maxWindowScale});
}

int startingScale(PixelSize image, PixelSize desktop) {
  PixelSize usable{desktop.width * 3 / 4, desktop.height * 3 / 4};
  return std::max(1, wholeScaleToFit(image, usable));
}

int renderScale(PixelSize image, PixelSize output) {
  return std::max(1, wholeScaleToFit(image, output));
}

PixelRect letterbox(PixelSize image, PixelSize output) {
  if (empty(image) || empty(output)) return {};
  PixelSize shown = image;
  if (image.width > output.width || image.height > output.height) {
    // Compare the two ratios in 64 bits: which side of the output limits the image.
    int64_t byWidth = int64_t{output.width} * image.height;
    int64_t byHeight = int64_t{output.height} * image.width;
    if (byWidth <= byHeight) {
      shown = {output.width, static_cast<int>(byWidth / image.width)};
    } else {
      shown = {static_cast<int>(byHeight / image.height), output.height};
    }
    shown.width = std::max(shown.width, 1);
    shown.height = std::max(shown.height, 1);
  }
  return {(output.width - shown.width) / 2, (output.height - shown.height) / 2, shown.width,
          shown.height};
}

Placement placeImage(PixelSize image, PixelSize output, ScaleMode mode) {
  if (mode == ScaleMode::integer) {
    int scale = renderScale(image, output);
    return {scale, letterbox({image.width * scale, image.height * scale}, output), false};
  }
  if (empty(image) || empty(output)) return {1, {}, false};
  // The letterbox of an image as large as the output on its longer side, then shrunk to fit.
  int64_t byWidth = int64_t{output.width} * image.height;
  int64_t byHeight = int64_t{output.height} * image.width;
  PixelSize shown = byWidth <= byHeight
                        ? PixelSize{output.width, static_cast<int>(byWidth / image.width)}
                        : PixelSize{static_cast<int>(byHeight / image.height), output.height};
  shown.width = std::max(shown.width, 1);
  shown.height = std::max(shown.height, 1);
  PixelRect place = letterbox(shown, output);
  int scale = std::max(1, wholeScaleToFit(image, shown));
  bool smooth = place.width != image.width * scale || place.height != image.height * scale;
  return {scale, place, smooth};
}

}  // namespace tale::frontend
