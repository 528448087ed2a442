// What the user may choose about the terminal's picture: its colours and how the picture area
// is drawn; "automatic" leaves it to what the terminal says of itself.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tale::frontend::terminal {

enum class ColourChoice { automatic, trueColour, palette256, palette16 };
// Pixels: an image protocol (sixel, kitty, iTerm2); symbols: character art of many glyphs;
// blocks: upper half blocks, two pixels a cell.
enum class GraphicsChoice { automatic, pixels, symbols, blocks };

struct TerminalLook {
  ColourChoice colours = ColourChoice::automatic;
  GraphicsChoice graphics = GraphicsChoice::automatic;
};

// The command line's names for them.
inline std::vector<std::pair<std::string, ColourChoice>> colourChoiceNames() {
  return {{"auto", ColourChoice::automatic},
          {"truecolor", ColourChoice::trueColour},
          {"256", ColourChoice::palette256},
          {"16", ColourChoice::palette16}};
}
inline std::vector<std::pair<std::string, GraphicsChoice>> graphicsChoiceNames() {
  return {{"auto", GraphicsChoice::automatic},
          {"pixels", GraphicsChoice::pixels},
          {"symbols", GraphicsChoice::symbols},
          {"blocks", GraphicsChoice::blocks}};
}

}  // namespace tale::frontend::terminal
