#include "frontend/window/sdl/window_layout.h"

#include <algorithm>

namespace tale::frontend {

int startingScale(PixelSize image, PixelSize desktop) {
  PixelSize usable{desktop.width * 3 / 4, desktop.height * 3 / 4};
  return std::max(1, wholeScaleToFit(image, usable));
}

}  // namespace tale::frontend
