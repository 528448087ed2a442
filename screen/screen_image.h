// Video memory and adapter state to an RGB image, as the display would show it: CGA composite
// (NTSC artifact colours), CGA RGB (mode 4 with the reader's palette) or PCjr (mode 9). A pure
// function of the adapter: it reads the adapter and never writes it.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/video_adapter.h"

namespace tale::screen {

enum class CompositeMode { ntsc, flat };
enum class CgaEra { old, late };

struct ScreenOptions {
  CompositeMode composite = CompositeMode::ntsc;
  CgaEra era = CgaEra::old;
  bool border = false;  // room for the whole range of the horizontal shift
  int scale = 1;        // whole-number scale, 1 to 8
  bool aspect = true;   // correct to the 4:3 picture of the monitor
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows from the top
  const uint8_t* pixel(int x, int y) const { return rgb.data() + 3 * (static_cast<size_t>(y) * width + x); }
};

class ScreenRenderer {
 public:
  // Renders into `out`, reusing its storage, so that frames after the first allocate nothing.
  void render(const pc::VideoAdapter& video, const ScreenOptions& options, Image& out);

 private:
  Image raw_;  // the unscaled frame
};

}  // namespace tale::screen
