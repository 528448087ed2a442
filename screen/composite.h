// The CGA's 640-dot composite picture as an NTSC monitor decodes it: the signal levels of
// white and black dots, the band-pass chroma and low-pass luma filters, and lookup tables that
// turn a window of dots into the colour of the dot in its middle.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "screen/colours.h"
#include "screen/screen_options.h"

namespace tale::screen {

// The decoded colour of one dot depends on the 5 dots before it and the 6 after it (the
// filters reach 5 samples each way, and each sample depends on the dot after it too).
inline constexpr int compositeDotsBefore = 5;
inline constexpr int compositeDotsAfter = 6;
inline constexpr int compositeWindowBits = compositeDotsBefore + 1 + compositeDotsAfter;
inline constexpr unsigned compositeWindowMask = (1u << compositeWindowBits) - 1;

class CompositeDecoder {
 public:
  // Builds the tables for a board and for the colour burst on or off; cheap when nothing
  // changed since the last call.
  void configure(CgaEra era, bool colour);

  // The colour of a dot at carrier phase `phase` (0 to 3, its distance from the picture's
  // first dot mod 4), with `window` holding the dots from 5 before it (bit 11) to 6 after it
  // (bit 0), the dot itself in bit 6.
  const Rgb& dot(unsigned phase, unsigned window) const {
    return fringed_[((phase & 3u) << compositeWindowBits) | (window & compositeWindowMask)];
  }
  // The colour of a steady area of one nibble, the leftmost dot in bit 3.
  const Rgb& solid(unsigned nibble) const { return solid_[nibble & 0x0F]; }

 private:
  bool built_ = false;
  CgaEra era_ = CgaEra::old;
  bool colour_ = true;
  std::vector<Rgb> fringed_;
  std::array<Rgb, 16> solid_{};
};

}  // namespace tale::screen
