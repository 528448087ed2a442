// The CGA's 640-dot composite picture as an NTSC monitor decodes it: the signal levels of
// white and black dots, the band-pass chroma and low-pass luma filters, and lookup tables that
// turn a window of dots into the colour of the dot in its middle.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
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
  Rgb dot(unsigned phase, unsigned window) const {
    std::array<uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &phaseTable(phase)[window & compositeWindowMask], bytes.size());
    return {bytes[0], bytes[1], bytes[2]};
  }
  // The colours of phase `phase` by window, each as 4 bytes: R, G and B in memory order and a
  // spare byte, so that a dot is one 4-byte load and one 4-byte store.
  const uint32_t* phaseTable(unsigned phase) const {
    return fringed_.data() + (size_t{phase & 3u} << compositeWindowBits);
  }
  // The colour of a steady area of one nibble, the leftmost dot in bit 3.
  const Rgb& solid(unsigned nibble) const { return solid_[nibble & 0x0F]; }

 private:
  bool built_ = false;
  CgaEra era_ = CgaEra::old;
  bool colour_ = true;
  std::vector<uint32_t> fringed_;
  std::array<Rgb, 16> solid_{};
};

}  // namespace tale::screen
