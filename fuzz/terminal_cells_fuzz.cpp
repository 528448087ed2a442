// Fuzzes the terminal's layout and cell composition: the layout of any terminal size up to
// 256 x 256 (pixel size included) must fit in it; on a smaller terminal, any screen image size
// and contents and any text are composed, and the composition must have the cells its layout
// promises and give every cell a glyph of one character in UTF-8.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "frontend/terminal/screen_cells.h"
#include "frontend/terminal/terminal_layout.h"

namespace {

using namespace tale;

constexpr int maxColumns = 96;
constexpr int maxRows = 32;
constexpr int maxImageWidth = 320;
constexpr int imagePixels = 12288;

bool oneUtf8Character(const std::string& glyph) {
  if (glyph.empty()) return false;
  const auto lead = static_cast<uint8_t>(glyph[0]);
  const size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 0;
  if (length == 0 || glyph.size() != length) return false;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<uint8_t>(glyph[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

void checkLayout(const frontend::terminal::TerminalSize& terminal) {
  using namespace frontend::terminal;
  const TerminalLayout layout = layoutFor(terminal);
  if (terminal.columns < minimumTerminal.columns || terminal.rows < minimumTerminal.rows) {
    if (!layout.tooSmall) std::abort();
    return;
  }
  if (layout.tooSmall || layout.left < 0 || layout.top < 0 ||
      layout.left + layout.width > terminal.columns ||
      layout.textTop + layout.textRowCount > layout.top + terminal.rows + 1 ||
      layout.pictureColumns > layout.width) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace frontend::terminal;
  if (size < 10) return 0;
  auto withPixels = [&](int columns, int rows) {
    const bool told = (data[2] & 0x80) != 0;
    return TerminalSize{columns, rows, told ? columns * (1 + data[3] % 20) : 0,
                        told ? rows * (1 + data[4] % 40) : 0};
  };
  checkLayout(withPixels(1 + data[0], 1 + data[1]));
  // The composition's sizes lie each side of the layout's and the sampling's limits, the
  // image's within a budget of pixels: larger ones would take longer over the same code.
  const TerminalSize terminal = withPixels(1 + data[0] % maxColumns, 1 + data[1] % maxRows);
  screen::Image image;
  image.height = 1 + data[7];  // up to 256, both sides of the screen's 200 lines
  image.width =
      1 + (data[5] | (data[6] & 0x01) << 8) % std::min(maxImageWidth, imagePixels / image.height);
  // The contents, repeated, fill the image; where bit k of data[8] is set, the k-th eighth of
  // the screen's text rows holds text (the rest blank, as most rows of a screen are).
  const std::span<const uint8_t> contents(data + 9, size - 9);
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (size_t at = 0; at < image.rgb.size(); at += contents.size()) {
    const size_t n = std::min(contents.size(), image.rgb.size() - at);
    std::copy_n(contents.begin(), n, image.rgb.begin() + static_cast<std::ptrdiff_t>(at));
  }
  pc::TextGrid text{};
  for (size_t row = 0; row < pc::textRows; ++row) {
    if ((data[8] >> (row * 8 / pc::textRows) & 1) == 0) continue;
    for (size_t column = 0; column < pc::textColumns; ++column) {
      text[row][column] = contents[((row * pc::textColumns + column) * 7) % contents.size()];
    }
  }

  const TerminalLayout layout = layoutFor(terminal);
  if (layout.tooSmall) return 0;
  checkLayout(terminal);
  const CellFrame frame = composeCells(image, text, layout);
  if (frame.columns != layout.width || frame.rows != layout.pictureRows + layout.textRowCount ||
      frame.cells.size() != static_cast<size_t>(frame.columns) * frame.rows) {
    std::abort();
  }
  for (const Cell& cell : frame.cells) {
    if (!oneUtf8Character(cell.glyph)) std::abort();
  }
  return 0;
}
