// The 8 x 8 character set that the BIOS text service draws: 256 glyphs of 8 rows, the
// leftmost dot in the high bit. Built from data/font.txt at build time.
#pragma once

#include <array>
#include <cstdint>

#include "base/export.h"

namespace tale::pc {

using Glyph = std::array<uint8_t, 8>;
TALE_EXPORT extern const std::array<Glyph, 256> font8x8;

}  // namespace tale::pc
