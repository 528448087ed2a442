// The title screen that a banner is drawn on: the reader's own, with the credits' lines over
// the banner, so that an author sees where the text falls.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "display/display_profile.h"
#include "screen/screen_image.h"

namespace tale::tools::editor {

// The screen at the title's key wait of a story of the banner `banner` and the credits whose
// source text (credits.txt) is `credits`, built as `tale build` builds it; a credits text with
// errors shows no credits. The reader starts with a stack reserve of `reserveSize` bytes.
screen::Image titleScreen(std::span<const uint8_t> banner, std::string_view credits,
                          display::DisplayKind display, uint16_t reserveSize,
                          const screen::ScreenOptions& options);

}  // namespace tale::tools::editor
