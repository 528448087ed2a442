// The fills of a picture that the stack reserve cuts short. The span stack of a fill lives in
// the reserve; when it is full, the deepest span gets no children, and an area whose spans
// would stack deeper is left partly unfilled. This finds each such fill as the reader draws
// the picture (after the picture area's frame, as on every page and the title screen), and
// how much of its area it leaves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "display/display_profile.h"
#include "runtime/startup.h"

namespace tale::story {

struct ShortFill {
  size_t seedOffset = 0;  // the seed's first byte in the picture
  size_t pixelsLeft = 0;  // pixels of its area that the fill leaves clear
  size_t spanRoom = 0;    // the spans that the reserve holds for it
};

// `picture` as the reader loads it (its first 1,024 bytes).
std::vector<ShortFill> shortFills(std::span<const uint8_t> picture, display::DisplayKind display,
                                  runtime::FillContext context, uint16_t reserveSize);

}  // namespace tale::story
