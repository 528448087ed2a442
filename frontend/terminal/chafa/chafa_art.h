// The picture drawn with libchafa, in the chafa module.
#pragma once

#include <optional>
#include <string>

#include "frontend/terminal/chafa_module.h"

// Only pointers to these two structs are held below, so a declaration is enough and code that
// includes this header needs no libchafa header.
struct ChafaTermInfo;
struct ChafaSymbolMap;

namespace tale::frontend::terminal {

std::optional<PixelProtocol> chafaPixelProtocol();

class ChafaArt final : public PictureArt {
 public:
  ChafaArt();
  ~ChafaArt() override;
  // A copy would hold the same two raw pointers as its source. Declaring the copies deleted also
  // keeps the compiler from supplying moves.
  ChafaArt(const ChafaArt&) = delete;
  ChafaArt& operator=(const ChafaArt&) = delete;

  void drawSymbols(const screen::Image& image, const TerminalLayout& layout,
                   CellFrame& frame) override;
  void appendPixels(std::string& out, const screen::Image& image, const TerminalLayout& layout,
                    const CellFrame& frame, PixelProtocol protocol, int cellWidth,
                    int cellHeight) override;

 private:
  ChafaTermInfo* termInfo_ = nullptr;
  ChafaSymbolMap* symbols_ = nullptr;
  std::string pixels_;  // RGBA, reused from frame to frame
};

}  // namespace tale::frontend::terminal
