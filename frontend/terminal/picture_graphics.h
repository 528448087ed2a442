// The picture area drawn by libchafa: as an image in one of the terminal image protocols
// (sixel, kitty, iTerm2), or as symbol art, a glyph of many shapes a cell in two colours.
// Either way only colours that the display shows come out: the image is sampled without
// mixing, and the symbols' colours are the nearest of those their part of the picture shows.
// libchafa is in the chafa module, loaded the first time it is needed; when it cannot be,
// these throw std::runtime_error with one line naming it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/terminal/chafa_module.h"
#include "frontend/terminal/screen_cells.h"
#include "frontend/terminal/terminal_layout.h"
#include "screen/screen_image.h"

namespace tale::frontend::terminal {

// What libchafa's terminal database makes of the environment; none when the terminal shows
// no images that it knows of, or runs inside a multiplexer, which would not pass them on.
std::optional<PixelProtocol> pixelProtocolFromEnvironment();

// Whether a reply to the primary device attributes query (ESC [ c), such as
// "ESC [ ? 63 ; 1 ; 4 c", lists sixel graphics (attribute 4).
bool attributesListSixel(std::string_view reply);

class PictureGraphics {
 public:
  PictureGraphics();
  ~PictureGraphics();
  PictureGraphics(const PictureGraphics&) = delete;
  PictureGraphics& operator=(const PictureGraphics&) = delete;

  // Replaces the picture cells of `frame` (composed from `image` for `layout`) with symbols.
  void drawSymbols(const screen::Image& image, const TerminalLayout& layout, CellFrame& frame);
  // Appends the picture area as an image over its cells, for cells of `cellWidth` x
  // `cellHeight` pixels, at the cursor position of the picture's top left; the cells of
  // `frame` that hold text over the picture show as their background.
  void appendPixels(std::string& out, const screen::Image& image, const TerminalLayout& layout,
                    const CellFrame& frame, PixelProtocol protocol, int cellWidth, int cellHeight);

 private:
  PictureArt& art();

  std::unique_ptr<PictureArt> art_;  // made by the module when first needed
};

}  // namespace tale::frontend::terminal
