#include "frontend/terminal/screen_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/terminal/frame_writer.h"
#include "pc/machine.h"

namespace tale::frontend::terminal {
namespace {

struct Screen {
  Screen() { machine.video.setMode(4); }

  void write(int row, int column, const std::string& text, uint8_t colour = 1) {
    for (size_t i = 0; i < text.size(); ++i) {
      machine.text.setCursorPosition(static_cast<uint8_t>(row), static_cast<uint8_t>(column + i));
      machine.text.writeCharacter(static_cast<uint8_t>(text[i]), colour, 1);
    }
  }
  // The blinking cursor as the program draws it: the cell's bottom dot row inverted.
  void invertBottomRow(int row, int column) {
    const pc::VideoLayout& layout = machine.video.layout();
    const auto y = static_cast<unsigned>(8 * row + 7);
    for (int b = 0; b < 2; ++b) {
      auto offset = static_cast<uint16_t>(layout.rowOffset(y) + column * 2 + b);
      machine.video.write(layout.segment, offset,
                          static_cast<uint8_t>(machine.video.read(layout.segment, offset) ^ 0xFF));
    }
  }
  CellFrame compose(TerminalSize size) {
    renderer.render(machine.video, {}, image);
    return composeCells(image, machine.text.shadowGrid(), layoutFor(size));
  }

  pc::Machine machine{pc::MachineConfig{}};
  screen::ScreenRenderer renderer;
  screen::Image image;
};

std::string rowText(const CellFrame& frame, int row, int first, int count) {
  std::string text;
  for (int c = first; c < first + count; ++c) text += frame.at(c, row).glyph;
  return text;
}

TEST(TerminalScreenCells, StoryWindowRowsAsCharactersInTheTextColours) {
  Screen screen;
  screen.write(18, 0, "Once upon a time");
  screen.write(24, 30, "THE  END");
  TerminalLayout layout = layoutFor({80, 24});
  CellFrame frame = screen.compose({80, 24});
  ASSERT_EQ(frame.columns, layout.width);
  ASSERT_EQ(frame.rows, 24);
  int text = layout.textLeft - layout.left;
  EXPECT_EQ(rowText(frame, 17, text, 16), "Once upon a time");
  EXPECT_EQ(rowText(frame, 23, text + 30, 8), "THE  END");
  const Cell& o = frame.at(text, 17);
  CellLook look = looksOfTextRow(screen.image, screen.machine.text.shadowGrid(), 18)[0];
  EXPECT_EQ(o.foreground, look.foreground);
  EXPECT_EQ(o.background, look.background);
  EXPECT_NE(o.foreground, o.background);
  // The row's bar reaches across the whole composition in the text's background.
  EXPECT_EQ(frame.at(0, 17).background, look.background);
}

TEST(TerminalScreenCells, TextOverThePictureStandsWhereItIsOnTheScreen) {
  Screen screen;
  screen.write(4, 8, "A Title");
  screen.write(6, 12, "By");
  TerminalLayout layout = layoutFor({80, 24});
  CellFrame frame = screen.compose({80, 24});
  // At 80 x 24 a text row of the picture area is one terminal row; each run is centred on
  // its place: columns 8 to 14 of 40 are centred at 11.5 / 40 of the picture's width.
  int offset = layout.pictureLeft - layout.left;
  int centre = offset + (8 * layout.pictureColumns / 40 + 15 * layout.pictureColumns / 40) / 2;
  EXPECT_EQ(rowText(frame, 4, centre - 3, 7), "A Title");
  std::string row6 = rowText(frame, 6, 0, frame.columns);
  EXPECT_NE(row6.find(" By "), std::string::npos) << row6;
  // No half blocks left over from the glyphs beside the run.
  EXPECT_EQ(frame.at(centre - 4, 4).glyph, " ");
  EXPECT_EQ(frame.at(centre + 4, 4).glyph, " ");
}

TEST(TerminalScreenCells, BlinkingCursorShowsAsAnUnderline) {
  Screen screen;
  screen.write(18, 0, "Press ENTER");
  screen.invertBottomRow(18, 12);  // a blank cell
  screen.invertBottomRow(18, 3);   // under a character
  TerminalLayout layout = layoutFor({80, 24});
  CellFrame frame = screen.compose({80, 24});
  int text = layout.textLeft - layout.left;
  EXPECT_EQ(frame.at(text + 12, 17).glyph, "_");
  EXPECT_EQ(frame.at(text + 3, 17).glyph, "s");
  EXPECT_TRUE(frame.at(text + 3, 17).underline);
  EXPECT_FALSE(frame.at(text + 2, 17).underline);
}

TEST(TerminalScreenCells, ADitheredPictureShowsOnlyTheDisplaysOwnColours) {
  // The RGB monitor's dithering: two palette colours in a checkerboard, whose mixture the
  // palette lacks.
  Screen screen;
  for (int y = 0; y < 136; ++y) {
    for (int x = 0; x < 80; ++x) {
      const pc::VideoLayout& memory = screen.machine.video.layout();
      auto offset = static_cast<uint16_t>(memory.rowOffset(static_cast<unsigned>(y)) + x);
      screen.machine.video.write(memory.segment, offset, y % 2 ? 0x66 : 0x99);
    }
  }
  CellFrame frame = screen.compose({80, 24});
  std::vector<Rgb> shown;
  for (int y = 0; y < screen.image.height; ++y) {
    for (int x = 0; x < screen.image.width; ++x) {
      const uint8_t* p = screen.image.pixel(x, y);
      Rgb colour{p[0], p[1], p[2]};
      if (std::find(shown.begin(), shown.end(), colour) == shown.end()) shown.push_back(colour);
    }
  }
  TerminalLayout layout = layoutFor({80, 24});
  for (int row = 0; row < layout.pictureRows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      const Cell& cell = frame.at(column, row);
      for (Rgb colour : {cell.foreground, cell.background}) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), colour), shown.end())
            << "cell " << column << "," << row << ": " << int(colour.r) << "," << int(colour.g)
            << "," << int(colour.b);
      }
    }
  }
}

TEST(TerminalScreenCells, AOneDotLineOfThePictureStaysVisible) {
  // A white line one dot high across the black picture area, on line 41 of 136.
  Screen screen;
  screen.machine.video.setColours(1, 1);  // palette 1: colour 3 is white
  int y = 41;
  for (int x = 0; x < 80; ++x) {
    const pc::VideoLayout& memory = screen.machine.video.layout();
    auto offset = static_cast<uint16_t>(memory.rowOffset(static_cast<unsigned>(y)) + x);
    screen.machine.video.write(memory.segment, offset, 0xFF);
  }
  CellFrame frame = screen.compose({80, 24});
  TerminalLayout layout = layoutFor({80, 24});
  const uint8_t* white = screen.image.pixel(0, y);
  Rgb line{white[0], white[1], white[2]};
  int offset = layout.pictureLeft - layout.left;
  for (int x = 0; x < layout.pictureColumns; ++x) {
    bool shown = false;
    for (int row = 0; row < layout.pictureRows; ++row) {
      const Cell& cell = frame.at(offset + x, row);
      shown = shown || (cell.glyph != " " && cell.foreground == line) || cell.background == line;
    }
    EXPECT_TRUE(shown) << "the line is lost in column " << x;
  }
}

TEST(TerminalScreenCells, TheMostFrequentOfManyColoursIsFound) {
  // Eleven colours once each, then the last one again.
  screen::Image image;
  image.width = 12;
  image.height = 1;
  for (int x = 0; x < image.width; ++x) {
    const auto shade = static_cast<uint8_t>(20 * std::min(x, 10));
    image.rgb.insert(image.rgb.end(), {shade, 0, shade});
  }
  EXPECT_EQ(mostFrequentColour(image, 0, 12, 0, 1), (Rgb{200, 0, 200}));
}

TEST(TerminalScreenCells, CodePage437AsUtf8) {
  Screen screen;
  screen.write(20, 0, "\x82\xB0\xDB\x01\xE3");
  TerminalLayout layout = layoutFor({80, 24});
  CellFrame frame = screen.compose({80, 24});
  EXPECT_EQ(rowText(frame, 19, layout.textLeft - layout.left, 5), "\u00E9\u2591\u2588\u263A\u03C0");
}

TEST(TerminalScreenCells, EverySizeComposesAndWritesInsideTheTerminal) {
  Screen screen;
  for (int row = 0; row < 25; ++row) screen.write(row, 0, std::string(40, 'x'));
  for (int columns = 0; columns <= 130; columns += 13) {
    for (int rows = 0; rows <= 60; rows += 4) {
      TerminalSize size{columns, rows};
      TerminalLayout layout = layoutFor(size);
      std::string out;
      if (layout.tooSmall) {
        appendTooSmallNote(out, size);
        continue;
      }
      CellFrame frame = screen.compose(size);
      appendFrame(out, frame, layout.left, layout.top, ColourMode::palette256);
      EXPECT_FALSE(out.empty());
    }
  }
}

TEST(TerminalScreenCells, TooSmallNoteFitsTheTerminal) {
  struct Case {
    TerminalSize size;
    std::string note;
  };
  const Case cases[] = {{{39, 10}, "Terminal too small: tale needs 40 x 11."},
                        {{20, 5}, "Too small"},
                        {{4, 1}, "Too "},
                        {{0, 0}, ""}};
  for (const auto& c : cases) {
    std::string out;
    appendTooSmallNote(out, c.size);
    EXPECT_EQ(out.substr(0, 8), "\x1b[0m\x1b[2J");
    if (c.note.empty()) {
      EXPECT_EQ(out.size(), 8u);
    } else {
      EXPECT_EQ(out.substr(out.size() - c.note.size()), c.note);
    }
  }
}

}  // namespace
}  // namespace tale::frontend::terminal
