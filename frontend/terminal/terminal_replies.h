// The terminal's answers to what the terminal front end asks it at start-up, found among the
// bytes that came back, where keys typed meanwhile may stand before, between or after them.
// The device attributes are asked last: every terminal answers them, and in the order asked,
// so their answer tells that no other is still to come.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen/fit_rule.h"

namespace tale::frontend::terminal {

// Asks the largest sixel image the terminal draws, in pixels (XTSMGRAPHICS, item 2, "read the
// maximum"): xterm drops an image larger than that whole. The largest, not the current one,
// which xterm also bounds by its window as it is when asked, so that the picture would stay
// small after the window grows.
inline constexpr std::string_view sixelGeometryQuery = "\x1b[?2;4;0S";
// The primary device attributes.
inline constexpr std::string_view primaryAttributesQuery = "\x1b[c";

struct TerminalReplies {
  // The device attributes answer, "ESC [ ? 63 ; 1 ; 4 c" say; none before it has come whole.
  std::optional<std::string> attributes;
  // From "ESC [ ? 2 ; 0 ; WIDTH ; HEIGHT S"; none when the terminal did not say, or said that
  // it could not (a status other than 0, an empty size).
  std::optional<screen::PixelSize> sixelGeometry;
  // Every byte that is none of the answers, in the order it came.
  std::string typed;
};

TerminalReplies findReplies(std::string_view bytes);

}  // namespace tale::frontend::terminal
