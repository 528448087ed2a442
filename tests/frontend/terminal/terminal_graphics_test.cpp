#include "frontend/terminal/picture_graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace tale::frontend::terminal {
namespace {

// The RGB monitor with the picture area dithered (two palette colours in a checkerboard,
// whose mixture the palette lacks) and a title over it.
struct DitheredScreen {
  DitheredScreen() {
    machine.video.setMode(4);
    for (int y = 0; y < 136; ++y) {
      for (int x = 0; x < 80; ++x) {
        const pc::VideoLayout& memory = machine.video.layout();
        auto offset = static_cast<uint16_t>(memory.rowOffset(static_cast<unsigned>(y)) + x);
        machine.video.write(memory.segment, offset, y % 2 ? 0x66 : 0x99);
      }
    }
    std::string title = "A Title";
    for (size_t i = 0; i < title.size(); ++i) {
      machine.text.setCursorPosition(4, static_cast<uint8_t>(8 + i));
      machine.text.writeCharacter(static_cast<uint8_t>(title[i]), 3, 1);
    }
    renderer.render(machine.video, {}, image);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const uint8_t* p = image.pixel(x, y);
        Rgb c{p[0], p[1], p[2]};
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
      }
    }
  }
  bool shows(Rgb c) const { return std::find(colours.begin(), colours.end(), c) != colours.end(); }

  pc::Machine machine{pc::MachineConfig{}};
  screen::ScreenRenderer renderer;
  screen::Image image;
  std::vector<Rgb> colours;  // every colour of the image
  TerminalLayout layout = layoutFor({80, 24});
};

TEST(TerminalGraphics, DeviceAttributesThatListSixel) {
  struct Case {
    std::string reply;
    bool sixel;
  };
  const Case cases[] = {
      {"\x1b[?63;1;2;4;6;9;15;16;22;28c", true},  // xterm as a VT340
      {"\x1b[?62;4;9;22c", true},
      {"\x1b[?1;2c", false},                     // xterm as a VT100
      {"\x1b[?64;1;2;6;9;15;18;21;22c", false},  // feature 4 absent, 64 is no feature
      {"\x1b[?4;1c", false},                     // 4 as the class, not a feature
      {"\x1b[?6c", false},                       // the Linux console
      {"x\x1b[?65;44;4c", true},
      {"\x1b[?62;4", false},  // cut short
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(attributesListSixel(c.reply), c.sixel) << testing::PrintToString(c.reply);
  }
}

TEST(TerminalGraphics, SymbolsShowOnlyTheDisplaysColoursAndLeaveTextAlone) {
  DitheredScreen screen;
  CellFrame frame = composeCells(screen.image, screen.machine.text.shadowGrid(), screen.layout);
  CellFrame before = frame;
  PictureGraphics graphics;
  graphics.drawSymbols(screen.image, screen.layout, frame);
  int changed = 0;
  for (int row = 0; row < screen.layout.pictureRows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      const Cell& cell = frame.at(column, row);
      const Cell& old = before.at(column, row);
      if (!old.picture) {
        EXPECT_EQ(cell, old) << "text over the picture changed at " << column << "," << row;
        continue;
      }
      changed += cell != old;
      EXPECT_TRUE(screen.shows(cell.foreground) && screen.shows(cell.background))
          << "a colour the display lacks at " << column << "," << row;
      EXPECT_FALSE(cell.glyph.empty());
    }
  }
  EXPECT_GT(changed, 0);
}

TEST(TerminalGraphics, SymbolsDrawAThinLineAsAGlyphOnItsSurroundings) {
  // The sides of a frame on the composite monitor, two dots wide on the black picture area. A
  // font's block glyph may fall a dot row short of its cell, where the cell's background shows:
  // the line is the glyph and the black around it the background, or the line would sprout
  // ticks into the black at every row.
  pc::Machine machine{pc::MachineConfig{}};
  machine.video.setMode(4);
  machine.video.out(pc::port::modeControl,
                    pc::modebit::graphics | pc::modebit::videoEnable | pc::modebit::hires);
  machine.video.out(pc::port::colourSelect,
                    pc::colourbit::palette | pc::colourbit::intensity | pc::colourbit::colour);
  const pc::VideoLayout& memory = machine.video.layout();
  for (int y = 0; y < 136; ++y) {
    const auto row = static_cast<uint16_t>(memory.rowOffset(static_cast<unsigned>(y)));
    machine.video.write(memory.segment, row, 0xC0);
    machine.video.write(memory.segment, static_cast<uint16_t>(row + 79), 0x03);
  }
  screen::ScreenRenderer renderer;
  screen::Image image;
  renderer.render(machine.video, {}, image);
  PictureGraphics graphics;
  for (TerminalSize size : {TerminalSize{80, 24}, {200, 50}}) {
    TerminalLayout layout = layoutFor(size);
    CellFrame frame = composeCells(image, machine.text.shadowGrid(), layout);
    graphics.drawSymbols(image, layout, frame);
    const int left = layout.pictureLeft - layout.left;
    for (int column : {left, left + layout.pictureColumns - 1}) {
      for (int row = 1; row + 1 < layout.pictureRows; ++row) {
        // The glyph lighter than its background: the line on the black, or on the composite
        // monitor's darker fringes beside it.
        const Cell& cell = frame.at(column, row);
        auto light = [](Rgb c) { return 3 * c.r + 6 * c.g + c.b; };
        EXPECT_TRUE(cell.glyph == " " || light(cell.foreground) > light(cell.background))
            << size.columns << ": " << column << "," << row << " " << cell.glyph;
      }
    }
  }
}

TEST(TerminalGraphics, PixelsAreASixelImageInTheDisplaysColours) {
  DitheredScreen screen;
  CellFrame frame = composeCells(screen.image, screen.machine.text.shadowGrid(), screen.layout);
  PictureGraphics graphics;
  std::string out;
  graphics.appendPixels(out, screen.image, screen.layout, frame, PixelProtocol::sixel, 8, 16);
  ASSERT_EQ(out.rfind("\x1bP", 0), 0u) << "no sixel image";
  EXPECT_EQ(out.substr(out.size() - 2), "\x1b\\");
  // Its colour registers, "#N;2;R;G;B" in percent: each one of the display's colours.
  std::regex definition("#\\d+;2;(\\d+);(\\d+);(\\d+)");
  int registers = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), definition);
       it != std::sregex_iterator(); ++it) {
    ++registers;
    int r = std::stoi((*it)[1]);
    int g = std::stoi((*it)[2]);
    int b = std::stoi((*it)[3]);
    bool known = std::any_of(screen.colours.begin(), screen.colours.end(), [&](Rgb c) {
      return std::abs(c.r * 100 / 255 - r) <= 1 && std::abs(c.g * 100 / 255 - g) <= 1 &&
             std::abs(c.b * 100 / 255 - b) <= 1;
    });
    EXPECT_TRUE(known) << (*it)[0];
  }
  EXPECT_GE(registers, 2);
}

// The pixels of a sixel image as RGB, `width` wide, rows from the top; what no sixel sets is
// black. Enough of the format for what appendSixelImage writes: colour registers in percent,
// repeats, carriage returns and new bands.
std::vector<Rgb> decodeSixel(const std::string& sixel, int width) {
  std::vector<Rgb> pixels;
  std::vector<Rgb> registers(256);
  Rgb colour{};
  int x = 0;
  int band = 0;
  size_t i = sixel.find('q');
  auto number = [&] {
    int n = 0;
    while (i < sixel.size() && std::isdigit(static_cast<unsigned char>(sixel[i]))) {
      n = 10 * n + (sixel[i++] - '0');
    }
    return n;
  };
  for (++i; i < sixel.size() && sixel[i] != '\x1b';) {
    const char c = sixel[i++];
    if (c == '#') {
      const int n = number() & 0xFF;
      if (i < sixel.size() && sixel[i] == ';') {
        int values[4] = {};
        for (int& v : values) {
          ++i;
          v = number();
        }
        auto byte = [](int percent) { return static_cast<uint8_t>((percent * 255 + 50) / 100); };
        registers[n] = {byte(values[1]), byte(values[2]), byte(values[3])};
      }
      colour = registers[n];
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      const int repeat = c == '!' ? number() : 1;
      const char bits = c == '!' ? sixel[i++] : c;
      for (int k = 0; k < repeat; ++k, ++x) {
        for (int bit = 0; bit < 6; ++bit) {
          if (((bits - '?') & (1 << bit)) == 0 || x >= width) continue;
          const size_t at = static_cast<size_t>(6 * band + bit) * width + x;
          if (pixels.size() <= at) pixels.resize((at / width + 1) * width);
          pixels[at] = colour;
        }
      }
    }
  }
  return pixels;
}

TEST(TerminalGraphics, TextOverThePictureLeavesNoneOfItsDotsInTheImageOrTheSymbols) {
  // Titles on the black picture area, a row in two. The image and the symbols show the text's
  // cells as their bar and leave it to the terminal's text: at every size, no dot of a glyph
  // shows anywhere in them, above or below its text row.
  pc::Machine machine{pc::MachineConfig{}};
  machine.video.setMode(4);
  for (uint8_t row = 1; row < 17; row += 2) {
    for (uint8_t column = 6; column < 30; ++column) {
      machine.text.setCursorPosition(row, column);
      machine.text.writeCharacter(static_cast<uint8_t>('A' + column % 26), 3, 1);
    }
  }
  screen::ScreenRenderer renderer;
  screen::Image image;
  renderer.render(machine.video, {}, image);
  PictureGraphics graphics;
  for (TerminalSize size : {TerminalSize{80, 24}, {100, 30}, {120, 40}, {160, 50}, {200, 50}}) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    const TerminalLayout layout = layoutFor(size);
    CellFrame frame = composeCells(image, machine.text.shadowGrid(), layout);
    std::string out;
    graphics.appendPixels(out, image, layout, frame, PixelProtocol::sixel, 8, 16);
    const int width = 8 * layout.pictureColumns;
    const std::vector<Rgb> pixels = decodeSixel(out, width);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * 16 * layout.pictureRows);
    int lit = 0;
    for (Rgb p : pixels) lit += p != Rgb{} ? 1 : 0;
    EXPECT_EQ(lit, 0) << "dots of the text in the image";
    graphics.drawSymbols(image, layout, frame);
    int marked = 0;
    for (int row = 0; row < layout.pictureRows; ++row) {
      for (int column = 0; column < frame.columns; ++column) {
        const Cell& cell = frame.at(column, row);
        marked += cell.picture && (cell.background != Rgb{} ||
                                   (cell.glyph != " " && cell.foreground != Rgb{}))
                      ? 1
                      : 0;
      }
    }
    EXPECT_EQ(marked, 0) << "cells of symbols that show the text's dots";
  }
}

TEST(TerminalGraphics, KittyAndIterm2ImagesComeInTheirOwnSequences) {
  DitheredScreen screen;
  CellFrame frame = composeCells(screen.image, screen.machine.text.shadowGrid(), screen.layout);
  PictureGraphics graphics;
  struct Case {
    PixelProtocol protocol;
    std::string start;
  };
  // Kitty keeps every image it is sent, so the old ones are deleted first.
  for (const Case& c : {Case{PixelProtocol::kitty, "\x1b_Ga=d\x1b\\\x1b_G"},
                        Case{PixelProtocol::iterm2, "\x1b]1337;File="}}) {
    std::string out;
    graphics.appendPixels(out, screen.image, screen.layout, frame, c.protocol, 8, 16);
    EXPECT_EQ(out.rfind(c.start, 0), 0u) << testing::PrintToString(out.substr(0, 40));
    EXPECT_GT(out.size(), 1000u);
  }
}

}  // namespace
}  // namespace tale::frontend::terminal
