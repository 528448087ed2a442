// Video memory and adapter state to an RGB image, as the display would show it: CGA composite
// (NTSC artifact colours), CGA RGB (mode 4 with the reader's palette) or PCjr (mode 9). A pure
// function of the adapter: it reads the adapter and never writes it. Sizes: frame_geometry.h.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/export.h"
#include "pc/video_adapter.h"
#include "screen/composite.h"
#include "screen/dot_table.h"
#include "screen/frame_geometry.h"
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
  TALE_EXPORT void render(const pc::VideoAdapter& video, const ScreenOptions& options, Image& out);
  // Renders anew only the output rows that show frame rows `frameRows`, into `out` as an
  // earlier render() with the same options left it; the other rows stay as they are. An
  // `out` of another size is rendered whole. Returns the output rows written.
  TALE_EXPORT RowBand renderRows(const pc::VideoAdapter& video, const ScreenOptions& options,
                                 Image& out, RowBand frameRows);

 private:
  // What every row of a frame needs, worked out once a frame.
  struct FrameSetup {
    FrameSize size;
    int left = 0;  // the frame column of the picture's first dot
    int top = 0;   // the frame row of the picture's first row
    bool fringes = false;
    Rgb border;
    const uint8_t* memory = nullptr;  // null when the memory does not hold the whole layout
    const pc::VideoLayout* layout = nullptr;
    int bankShift = 0;       // log2 of the layout's banks
    bool noLitDots = false;  // the 640-dot mode with black lit dots: every dot black
  };
  FrameSetup setUpFrame(const pc::VideoAdapter& video, const ScreenOptions& options);
  // Where picture row y starts in the frame's video memory.
  static size_t rowOffset(const FrameSetup& frame, int y);
  // Frame row `fy`, one pixel a grid dot.
  void renderRow(const FrameSetup& frame, int fy, uint8_t* row);
  // Decodes the 640 dots of `bytes` at frame column `left` with the filters' fringes.
  void compositeRow(const uint8_t* bytes, int left, uint8_t* row, int width);
  // Makes dots_ hold the dots of the frame's display kind and registers.
  void buildDotTable(const pc::VideoAdapter& video, bool pcjr, bool hires);

  std::vector<uint8_t> row_;  // one frame row, when the output widens it
  CompositeDecoder decoder_;
  // One composite row's dots as a bit string, with room for the filters' reach.
  std::vector<uint8_t> bits_;
  DotTable dots_;
};

}  // namespace tale::screen
