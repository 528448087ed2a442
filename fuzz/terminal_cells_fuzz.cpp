// Fuzzes the terminal's layout and cell composition: any terminal size (pixel size included),
// any screen image size and contents, any text and any horizontal shift. The composition must
// fit in the terminal, have the cells its layout promises, and give every cell a glyph of one
// character in UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/terminal/screen_cells.h"
#include "frontend/terminal/terminal_layout.h"

namespace {

using namespace tale;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace frontend::terminal;
  if (size < 10) return 0;
  TerminalSize terminal;
  terminal.columns = 1 + data[0] % 240;
  terminal.rows = 1 + data[1] % 100;
  terminal.pixelWidth = (data[2] & 0x80) ? terminal.columns * (1 + data[3] % 20) : 0;
  terminal.pixelHeight = (data[2] & 0x80) ? terminal.rows * (1 + data[4] % 40) : 0;
  const int shift = (data[2] & 0x0F) - 8;
  screen::Image image;
  image.width = 1 + (data[5] | (data[6] & 0x01) << 8);  // up to 512
  image.height = 1 + data[7];                           // up to 256
  const uint8_t* contents = data + 9;
  const size_t contentsSize = size - 9;
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = contents[i % contentsSize];
  pc::TextGrid text{};
  for (size_t i = 0; i < pc::textRows * pc::textColumns; ++i) {
    text[i / pc::textColumns][i % pc::textColumns] = contents[(i * 7) % contentsSize];
  }

  const TerminalLayout layout = layoutFor(terminal);
  if (terminal.columns < minimumTerminal.columns || terminal.rows < minimumTerminal.rows) return 0;
  if (layout.left < 0 || layout.top < 0 || layout.left + layout.width > terminal.columns ||
      layout.textTop + layout.textRowCount > layout.top + terminal.rows + 1 ||
      layout.pictureColumns > layout.width) {
    std::abort();
  }
  const CellFrame frame = composeCells(image, text, layout, shift);
  if (frame.columns != layout.width || frame.rows != layout.pictureRows + layout.textRowCount ||
      frame.cells.size() != static_cast<size_t>(frame.columns) * frame.rows) {
    std::abort();
  }
  for (const Cell& cell : frame.cells) {
    if (!oneUtf8Character(cell.glyph)) std::abort();
  }
  return 0;
}
