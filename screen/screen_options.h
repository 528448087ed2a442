// How the screen image is made: composite decoding, the CGA board, the border, the scale and
// the aspect correction. Front ends choose; by default the old board with fringes, no border,
// scale 1 and the 4:3 aspect.
#pragma once

namespace tale::screen {

enum class CompositeMode { ntsc, flat };  // ntsc: colour fringes where patterns change
enum class CgaEra { old, late };          // the CGA board before and after 1983

struct ScreenOptions {
  CompositeMode composite = CompositeMode::ntsc;
  CgaEra era = CgaEra::old;
  // With it, room for the whole range of the horizontal shift; without it the image is the
  // display area alone, wherever the shift has moved it.
  bool border = false;
  int scale = 1;       // whole-number scale, 1 to 8
  bool aspect = true;  // correct to the 4:3 picture of the monitor
};

}  // namespace tale::screen
