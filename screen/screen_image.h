// Video memory and adapter state to an RGB image, as the display would show it: CGA composite
// (NTSC artifact colours), CGA RGB (mode 4 with the reader's palette) or PCjr (mode 9). A pure
// function of the adapter: it reads the adapter and never writes it. Sizes: frame_geometry.h.
#pragma once

#include <array>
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

// The grid dots that each value of a video memory byte shows, 3 bytes a dot: 8 dots for the
// CGA's bytes, 4 for the PCjr's.
using ByteTable = std::array<std::array<uint8_t, 24>, 256>;

class ScreenRenderer {
 public:
  // Renders into `out`, reusing its storage, so that frames after the first allocate nothing.
  // A CGA with the 640-dot bit set is decoded as the composite monitor shows it, any other CGA
  // state as the 320-dot mode on the RGB monitor; a PCjr shows its 16-colour mode.
  void render(const pc::VideoAdapter& video, const ScreenOptions& options, Image& out);

 private:
  void renderFrame(const pc::VideoAdapter& video, const ScreenOptions& options, Image& frame);
  // Decodes the 640 dots of `bytes` at frame column `left` with the filters' fringes.
  void compositeRow(const uint8_t* bytes, int left, uint8_t* row, int width);
  // Fills bytes_ for the frame's display kind and registers; returns the grid dots a byte.
  int buildByteTable(const pc::VideoAdapter& video, bool pcjr, bool hires);

  Image raw_;  // the unscaled frame
  CompositeDecoder decoder_;
  std::vector<uint8_t> dots_;  // one composite row's dots, with room for the filter's reach
  ByteTable bytes_{};
};

}  // namespace tale::screen
