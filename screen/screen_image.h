// Video memory and adapter state to an RGB image, as the display would show it: CGA composite
// (NTSC artifact colours), CGA RGB (mode 4 with the reader's palette) or PCjr (mode 9). A pure
// function of the adapter: it reads the adapter and never writes it. Sizes: frame_geometry.h.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/video_adapter.h"
#include "screen/composite.h"
#include "screen/screen_options.h"

namespace tale::screen {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows from the top
  const uint8_t* pixel(int x, int y) const {
    return rgb.data() + 3 * (static_cast<size_t>(y) * width + x);
  }
};

class ScreenRenderer {
 public:
  // Renders into `out`, reusing its storage, so that frames after the first allocate nothing.
  // A CGA with the 640-dot bit set is decoded as the composite monitor shows it, any other CGA
  // state as the 320-dot mode on the RGB monitor; a PCjr shows its 16-colour mode.
  void render(const pc::VideoAdapter& video, const ScreenOptions& options, Image& out);

 private:
  void renderFrame(const pc::VideoAdapter& video, const ScreenOptions& options, Image& frame);
  void compositeRow(const uint8_t* bytes, bool fringes, int left, uint8_t* row, int width);

  Image raw_;  // the unscaled frame
  CompositeDecoder decoder_;
  std::vector<uint8_t> dots_;  // one composite row's dots, with room for the filter's reach
};

}  // namespace tale::screen
