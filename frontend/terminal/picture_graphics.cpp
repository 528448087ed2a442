/*
 * Hands picture drawing to an art object made by the chafa module, and tells from the environment
 * or a terminal's reply whether images can be shown. The module is opened on demand, so a failure
 * to load it surfaces as an exception from the call that needed it.
 */
#include "frontend/terminal/picture_graphics.h"

#include <cstdlib>
#include <stdexcept>

namespace tale::frontend::terminal {

namespace {

const ChafaModule& chafaModule() {
  Result<Module> module = openModule(chafaModuleName);
  if (!module) throw std::runtime_error(module.error().message);
  return module->table<ChafaModule>();
}

}  // namespace

std::optional<PixelProtocol> pixelProtocolFromEnvironment() {
  // A multiplexer shows its own screen, where the outer terminal's images do not belong.
  if (std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr) return std::nullopt;
  return chafaModule().pixelProtocol();
}

bool attributesListSixel(std::string_view reply) {
  size_t start = reply.find("\x1b[?");
  if (start == std::string_view::npos) return false;
  // A reply cut off before its final c counts as listing nothing.
  size_t end = reply.find('c', start);
  if (end == std::string_view::npos) return false;
  // The first parameter is the terminal's class; the rest are its features.
  std::string_view parameters = reply.substr(start + 3, end - start - 3);
  size_t semicolon = parameters.find(';');
  while (semicolon != std::string_view::npos) {
    parameters.remove_prefix(semicolon + 1);
    // For "63;1;4" the passes compare "1", then "4"; on the last, semicolon is npos and substr
    // takes the rest. Whole parameters are compared, so "14" does not match.
    semicolon = parameters.find(';');
    if (parameters.substr(0, semicolon) == "4") return true;
  }
  return false;
}

PictureGraphics::PictureGraphics() = default;
PictureGraphics::~PictureGraphics() = default;

PictureArt& PictureGraphics::art() {
  // If this throws, art_ stays empty and the next call tries again.
  if (!art_) art_ = chafaModule().makeArt();
  return *art_;
}

void PictureGraphics::drawSymbols(const screen::Image& image, const TerminalLayout& layout,
                                  CellFrame& frame) {
  art().drawSymbols(image, layout, frame);
}

void PictureGraphics::appendPixels(std::string& out, const screen::Image& image,
                                   const TerminalLayout& layout, const CellFrame& frame,
                                   PixelProtocol protocol, int cellWidth, int cellHeight) {
  art().appendPixels(out, image, layout, frame, protocol, cellWidth, cellHeight);
}

}  // namespace tale::frontend::terminal
