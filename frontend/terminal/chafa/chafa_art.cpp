#include "frontend/terminal/chafa/chafa_art.h"

#include <chafa.h>

#include "frontend/terminal/sixel_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace tale::frontend::terminal {

namespace {

template <typename T, void (*Release)(T*)>
struct Releaser {
  void operator()(T* p) const {
    if (p != nullptr) Release(p);
  }
};
using ConfigPtr =
    std::unique_ptr<ChafaCanvasConfig, Releaser<ChafaCanvasConfig, chafa_canvas_config_unref>>;
using CanvasPtr = std::unique_ptr<ChafaCanvas, Releaser<ChafaCanvas, chafa_canvas_unref>>;

void freeEnvironment(gchar** envp) {
  g_strfreev(envp);
}
using EnvironmentPtr = std::unique_ptr<gchar*, Releaser<gchar*, freeEnvironment>>;

void freeString(GString* s) {
  g_string_free(s, TRUE);
}
using StringPtr = std::unique_ptr<GString, Releaser<GString, freeString>>;

// The pixels of the picture area as RGBA, scaled to `width` x `height` over the picture's
// rows of `layout` as its cells show them, each pixel the most frequent colour of the source
// dots under it.
void samplePicture(const screen::Image& image, const TerminalLayout& layout, int width, int height,
                   std::string& rgba) {
  const int sourceLines = image.height * pictureLines / screenLines;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const RowSpan lines = linesOfPictureBands(layout, y, y + 1, height, sourceLines);
    for (int x = 0; x < width; ++x) {
      int x0 = x * image.width / width;
      int x1 = std::max((x + 1) * image.width / width, x0 + 1);
      Rgb c = mostFrequentColour(image, x0, x1, lines.first, lines.end);
      char* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
      p[0] = static_cast<char>(c.r);
      p[1] = static_cast<char>(c.g);
      p[2] = static_cast<char>(c.b);
      p[3] = static_cast<char>(0xFF);
    }
  }
}

ConfigPtr baseConfig(int columns, int rows) {
  ConfigPtr config(chafa_canvas_config_new());
  chafa_canvas_config_set_geometry(config.get(), columns, rows);
  chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
  // The picture's colours as they are: no dithering, no contrast boost.
  chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
  chafa_canvas_config_set_color_extractor(config.get(), CHAFA_COLOR_EXTRACTOR_MEDIAN);
  chafa_canvas_config_set_work_factor(config.get(), 1.0F);
  return config;
}

Rgb unpack(gint packed) {
  return {static_cast<uint8_t>((packed >> 16) & 0xFF), static_cast<uint8_t>((packed >> 8) & 0xFF),
          static_cast<uint8_t>(packed & 0xFF)};
}

int distance(Rgb a, Rgb b) {
  int dr = a.r - b.r;
  int dg = a.g - b.g;
  int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The nearest of `colours` to `colour`; `colour` itself when there are none.
Rgb nearestOf(const std::vector<Rgb>& colours, Rgb colour) {
  Rgb best = colour;
  int bestDistance = -1;
  for (Rgb c : colours) {
    int d = distance(c, colour);
    if (bestDistance < 0 || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

// The source dots under picture cells [column0, column1) x [row0, row1) of `layout`.
struct SourceDots {
  int x0, x1, y0, y1;
};
SourceDots dotsUnder(const screen::Image& image, const TerminalLayout& layout, int column0,
                     int column1, int row0, int row1) {
  const int columns = layout.pictureColumns;
  const RowSpan lines = linesOfPictureBands(layout, row0, row1, layout.pictureRows,
                                            image.height * pictureLines / screenLines);
  const int x0 = column0 * image.width / columns;
  return {x0, std::max(column1 * image.width / columns, x0 + 1), lines.first, lines.end};
}

// The distinct colours of the source dots under picture cell (column, row).
std::vector<Rgb> coloursUnder(const screen::Image& image, const TerminalLayout& layout, int column,
                              int row) {
  const SourceDots dots = dotsUnder(image, layout, column, column + 1, row, row + 1);
  std::vector<Rgb> colours;
  for (int y = dots.y0; y < dots.y1; ++y) {
    for (int x = dots.x0; x < dots.x1; ++x) {
      const uint8_t* p = image.pixel(x, y);
      Rgb c{p[0], p[1], p[2]};
      if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
  }
  return colours;
}

// The most frequent colour of the source dots under picture cells [column0, column1) x
// [row0, row1).
Rgb mostFrequentUnder(const screen::Image& image, const TerminalLayout& layout, int column0,
                      int column1, int row0, int row1) {
  const SourceDots dots = dotsUnder(image, layout, column0, column1, row0, row1);
  return mostFrequentColour(image, dots.x0, dots.x1, dots.y0, dots.y1);
}

// The symbol that draws the other part of the cell, or the nearest of those drawn where that
// part has no symbol of its own (most eighths of a cell on the right or at the top).
std::optional<gunichar> complementOf(gunichar symbol) {
  static constexpr std::array<std::pair<gunichar, gunichar>, 30> others = {{
      // The lower eighths, one to seven, and the upper one and half.
      {0x2581, 0x2588},
      {0x2582, 0x2580},
      {0x2583, 0x2580},
      {0x2584, 0x2580},
      {0x2585, 0x2580},
      {0x2586, 0x2594},
      {0x2587, 0x2594},
      {0x2594, 0x2587},
      {0x2580, 0x2584},
      // The left eighths, one to seven, and the right one and half.
      {0x258F, 0x2588},
      {0x258E, 0x2590},
      {0x258D, 0x2590},
      {0x258C, 0x2590},
      {0x258B, 0x2590},
      {0x258A, 0x2595},
      {0x2589, 0x2595},
      {0x2595, 0x2589},
      {0x2590, 0x258C},
      // The quadrants: one, and the other three; the two diagonal pairs.
      {0x2596, 0x259C},
      {0x259C, 0x2596},
      {0x2597, 0x259B},
      {0x259B, 0x2597},
      {0x2598, 0x259F},
      {0x259F, 0x2598},
      {0x259D, 0x2599},
      {0x2599, 0x259D},
      {0x259A, 0x259E},
      {0x259E, 0x259A},
      // The whole cell.
      {0x2588, ' '},
      {' ', 0x2588},
  }};
  for (auto [from, to] : others) {
    if (symbol == from) return to;
  }
  return std::nullopt;
}

// A font's block glyph may fall short of its cell by a dot row, where the cell's background
// shows. The background is the colour nearer to what the cell's surroundings show, so that a
// thin line is drawn as a glyph on them, never as a background between glyphs that would run
// out into the surroundings as ticks at every row.
void drawLineAsGlyph(gunichar& symbol, Cell& cell, Rgb surroundings) {
  std::optional<gunichar> complement = complementOf(symbol);
  if (!complement ||
      distance(cell.foreground, surroundings) >= distance(cell.background, surroundings)) {
    return;
  }
  symbol = *complement;
  std::swap(cell.foreground, cell.background);
}

}  // namespace

std::optional<PixelProtocol> chafaPixelProtocol() {
  EnvironmentPtr environment(g_get_environ());
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment.get());
  if (info == nullptr) return std::nullopt;
  std::optional<PixelProtocol> protocol;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    protocol = PixelProtocol::kitty;
  } else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
    protocol = PixelProtocol::iterm2;
  } else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
    protocol = PixelProtocol::sixel;
  }
  chafa_term_info_unref(info);
  return protocol;
}

ChafaArt::ChafaArt()
    : termInfo_(chafa_term_db_get_fallback_info(chafa_term_db_get_default())),
      symbols_(chafa_symbol_map_new()) {
  // Shapes that the usual monospace fonts have: blocks, halves, quadrants and a few more,
  // none of the wide, ambiguous or poorly drawn ones.
  chafa_symbol_map_add_by_tags(
      symbols_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE |
                                             CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_HALF));
  chafa_symbol_map_remove_by_tags(symbols_, CHAFA_SYMBOL_TAG_BAD);
}

ChafaArt::~ChafaArt() {
  chafa_symbol_map_unref(symbols_);
  chafa_term_info_unref(termInfo_);
}

void ChafaArt::drawSymbols(const screen::Image& image, const TerminalLayout& layout,
                           CellFrame& frame) {
  int columns = layout.pictureColumns;
  int rows = layout.pictureRows;
  if (columns <= 0 || rows <= 0) return;
  ConfigPtr config = baseConfig(columns, rows);
  chafa_canvas_config_set_symbol_map(config.get(), symbols_);
  CanvasPtr canvas(chafa_canvas_new(config.get()));
  // Eight pixels a cell each way, what the symbols are matched at.
  samplePicture(image, layout, 8 * columns, 8 * rows, pixels_);
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED,
                               reinterpret_cast<const guint8*>(pixels_.data()), 8 * columns,
                               8 * rows, 8 * columns * 4);
  int offset = layout.pictureLeft - layout.left;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      Cell& cell = frame.at(offset + column, row);
      if (!cell.picture) continue;  // text over the picture stays text
      gint foreground = 0;
      gint background = 0;
      chafa_canvas_get_colors_at(canvas.get(), column, row, &foreground, &background);
      std::vector<Rgb> under = coloursUnder(image, layout, column, row);
      cell.foreground = nearestOf(under, unpack(foreground));
      cell.background = nearestOf(under, unpack(background));
      gunichar symbol = chafa_canvas_get_char_at(canvas.get(), column, row);
      if (cell.foreground != cell.background && complementOf(symbol)) {
        drawLineAsGlyph(
            symbol, cell,
            mostFrequentUnder(image, layout, std::max(column - 1, 0), std::min(column + 2, columns),
                              std::max(row - 1, 0), std::min(row + 2, rows)));
      }
      cell.glyph.clear();
      if (cell.foreground == cell.background) symbol = ' ';
      char utf8[8];
      int length = g_unichar_to_utf8(symbol, utf8);
      cell.glyph.assign(utf8, static_cast<size_t>(length));
    }
  }
}

void ChafaArt::appendPixels(std::string& out, const screen::Image& image,
                            const TerminalLayout& layout, const CellFrame& frame,
                            PixelProtocol protocol, int cellWidth, int cellHeight) {
  int columns = layout.pictureColumns;
  int rows = layout.pictureRows;
  if (columns <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0) return;
  int width = columns * cellWidth;
  int height = rows * cellHeight;
  // The picture fills its cells, so that its text rows stand on the terminal's rows.
  samplePicture(image, layout, width, height, pixels_);
  // Text over the picture is drawn as text after the image, on a bar of its background: the
  // image shows the bar too, so that nothing of the glyphs' dots shows around the text.
  int offset = layout.pictureLeft - layout.left;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Cell& cell = frame.at(offset + column, row);
      if (cell.picture) continue;
      for (int y = row * cellHeight; y < (row + 1) * cellHeight; ++y) {
        char* p = pixels_.data() + 4 * (static_cast<size_t>(y) * width + column * cellWidth);
        for (int x = 0; x < cellWidth; ++x, p += 4) {
          p[0] = static_cast<char>(cell.background.r);
          p[1] = static_cast<char>(cell.background.g);
          p[2] = static_cast<char>(cell.background.b);
        }
      }
    }
  }
  if (protocol == PixelProtocol::sixel) {
    appendSixelImage(out, pixels_, width, height);
    return;
  }
  ConfigPtr config = baseConfig(columns, rows);
  chafa_canvas_config_set_cell_geometry(config.get(), cellWidth, cellHeight);
  ChafaPixelMode mode =
      protocol == PixelProtocol::kitty ? CHAFA_PIXEL_MODE_KITTY : CHAFA_PIXEL_MODE_ITERM2;
  chafa_canvas_config_set_pixel_mode(config.get(), mode);
  CanvasPtr canvas(chafa_canvas_new(config.get()));
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED,
                               reinterpret_cast<const guint8*>(pixels_.data()), width, height,
                               width * 4);
  StringPtr printed(chafa_canvas_print(canvas.get(), termInfo_));
  // Kitty keeps every image it was sent: the old pictures go first.
  if (protocol == PixelProtocol::kitty) out += "\x1b_Ga=d\x1b\\";
  out.append(printed->str, printed->len);
}

}  // namespace tale::frontend::terminal
