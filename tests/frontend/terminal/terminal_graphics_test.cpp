#include "frontend/terminal/picture_graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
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
