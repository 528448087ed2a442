// The terminal's image library as a module: libchafa, and glib behind it, loaded when the
// terminal's picture needs them (to detect an image protocol, to draw symbol art or an image
// in the kitty or iTerm2 protocol), not for a reading that never does.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "base/module.h"
#include "frontend/terminal/screen_cells.h"
#include "frontend/terminal/terminal_layout.h"
#include "screen/screen_image.h"

namespace tale::frontend::terminal {

inline constexpr char chafaModuleName[] = "chafa";

enum class PixelProtocol { sixel, kitty, iterm2 };

// The picture drawn by the module: see PictureGraphics.
class PictureArt {
 public:
  virtual ~PictureArt() = default;
  virtual void drawSymbols(const screen::Image& image, const TerminalLayout& layout,
                           CellFrame& frame) = 0;
  virtual void appendPixels(std::string& out, const screen::Image& image,
                            const TerminalLayout& layout, const CellFrame& frame,
                            PixelProtocol protocol, int cellWidth, int cellHeight) = 0;
};

struct ChafaModule {
  ModuleHeader header;
  // What libchafa's terminal database makes of the environment.
  std::optional<PixelProtocol> (*pixelProtocol)();
  std::unique_ptr<PictureArt> (*makeArt)();
};

}  // namespace tale::frontend::terminal
