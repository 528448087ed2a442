#include "frontend/terminal/screen_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "display/display_profile.h"
#include "frontend/terminal/frame_writer.h"
#include "pc/machine.h"

namespace tale::frontend::terminal {
namespace {

struct Screen {
  // The RGB monitor's 320-dot mode (palette 1: colour 3 is white), or the composite monitor's
  // 640-dot mode with its lit dots white, as the reader sets them up.
  explicit Screen(bool composite = false) {
    machine.video.setMode(4);
    if (!composite) {
      machine.video.setColours(1, 1);
      return;
    }
    machine.video.out(pc::port::modeControl,
                      pc::modebit::graphics | pc::modebit::videoEnable | pc::modebit::hires);
    machine.video.out(pc::port::colourSelect,
                      pc::colourbit::palette | pc::colourbit::intensity | pc::colourbit::colour);
  }
  // Lights grid dot x (0 to 639) of line y: one dot of the 640-dot mode, or the 320-dot pixel
  // of two dots that holds it, in white.
  void light(int x, int y) {
    const pc::VideoLayout& layout = machine.video.layout();
    const bool hires = (machine.video.modeControl() & pc::modebit::hires) != 0;
    const auto mask = static_cast<uint8_t>(hires ? 0x80 >> (x % 8) : 0xC0 >> (2 * (x / 2 % 4)));
    auto offset = static_cast<uint16_t>(layout.rowOffset(static_cast<unsigned>(y)) + x / 8);
    machine.video.write(layout.segment, offset,
                        static_cast<uint8_t>(machine.video.read(layout.segment, offset) | mask));
  }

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

// Whether a cell shows anything but black.
bool lit(const Cell& cell) {
  return cell.background != Rgb{} || (cell.glyph != " " && cell.foreground != Rgb{});
}

TEST(TerminalScreenCells, AOneDotLineOfThePictureStaysVisibleAtEverySize) {
  // Lines one dot thin on the black picture area, across it or up and down it (the sides of a
  // frame, and one between the cells' dots), on both monitors: at every size a cell that
  // holds a dot of the line shows it, so that the line shows all along.
  struct Line {
    const char* name;
    bool across;
    int at;  // the line, or the column, of the grid's 640 dots
  };
  const Line lines[] = {{"across", true, 41},
                        {"left side", false, 0},
                        {"right side", false, 639},
                        {"inside", false, 325}};
  for (bool composite : {false, true}) {
    for (const Line& line : lines) {
      for (TerminalSize size : {TerminalSize{80, 24}, {120, 40}, {160, 50}, {200, 50}}) {
        SCOPED_TRACE(std::string(composite ? "composite, " : "RGB, ") + line.name + ", " +
                     std::to_string(size.columns) + " x " + std::to_string(size.rows));
        Screen screen(composite);
        for (int i = 0; i < (line.across ? 640 : 136); ++i) {
          if (line.across) screen.light(i, line.at);
          if (!line.across) screen.light(line.at, i);
        }
        CellFrame frame = screen.compose(size);
        TerminalLayout layout = layoutFor(size);
        const int offset = layout.pictureLeft - layout.left;
        // Along the line: every picture column (row) shows it in one of its cells.
        const int along = line.across ? layout.pictureColumns : layout.pictureRows;
        const int across = line.across ? layout.pictureRows : layout.pictureColumns;
        int lost = 0;
        for (int i = 0; i < along; ++i) {
          bool shown = false;
          for (int j = 0; j < across; ++j) {
            shown = shown || lit(line.across ? frame.at(offset + i, j) : frame.at(offset + j, i));
          }
          lost += shown ? 0 : 1;
        }
        EXPECT_EQ(lost, 0) << "the line is lost in " << lost << " of " << along;
      }
    }
  }
}

TEST(TerminalScreenCells, AFrameSideStaysWholeWhereAShapeRunsIntoIt) {
  // The bundled story's title: a hill, its top sloping down to each side of the one-dot frame,
  // comes nearer the side than a cell is wide before it meets it. The cells at each side show
  // the side in every row, those where the shape comes near and meets it too.
  for (bool composite : {false, true}) {
    for (TerminalSize size : {TerminalSize{80, 24}, {120, 40}, {160, 50}, {200, 50}}) {
      SCOPED_TRACE(std::string(composite ? "composite, " : "RGB, ") + std::to_string(size.columns) +
                   " x " + std::to_string(size.rows));
      Screen screen(composite);
      for (int y = 0; y < 136; ++y) {
        screen.light(0, y);
        screen.light(639, y);
        // The hill's edge: six dots nearer the sides a line, from line 80 down.
        const int inset = std::max(0, (100 - y) * 6);
        for (int x = inset; y >= 80 && x < 640 - inset; ++x) screen.light(x, y);
      }
      CellFrame frame = screen.compose(size);
      TerminalLayout layout = layoutFor(size);
      const int left = layout.pictureLeft - layout.left;
      for (int row = 0; row < layout.pictureRows; ++row) {
        EXPECT_TRUE(lit(frame.at(left, row))) << "the left side is lost in row " << row;
        EXPECT_TRUE(lit(frame.at(left + layout.pictureColumns - 1, row)))
            << "the right side is lost in row " << row;
      }
    }
  }
}

TEST(TerminalScreenCells, AFillPatternIsNoLine) {
  // The RGB display's sparsest fill pattern, one pixel in four lit: a texture, whose cells keep
  // their most frequent colour rather than all taking the lit one as they would for lines.
  const uint16_t pattern = display::displayProfiles[1].colours[3];
  ASSERT_EQ(display::displayProfiles[1].kind, display::DisplayKind::rgb);
  Screen screen;
  const pc::VideoLayout& memory = screen.machine.video.layout();
  for (int y = 0; y < 136; ++y) {
    for (int x = 0; x < 80; ++x) {
      auto offset = static_cast<uint16_t>(memory.rowOffset(static_cast<unsigned>(y)) + x);
      screen.machine.video.write(memory.segment, offset,
                                 static_cast<uint8_t>(y % 2 ? pattern >> 8 : pattern & 0xFF));
    }
  }
  for (TerminalSize size : {TerminalSize{80, 24}, {120, 40}, {200, 50}}) {
    CellFrame frame = screen.compose(size);
    TerminalLayout layout = layoutFor(size);
    // The halves lit, of the picture's: about the pattern's share where the cells resolve it,
    // none where they do not; all of them, were it taken for lines.
    int litHalves = 0;
    for (int row = 0; row < layout.pictureRows; ++row) {
      for (int column = 0; column < layout.pictureColumns; ++column) {
        const Cell& cell = frame.at(layout.pictureLeft - layout.left + column, row);
        const Rgb upper = cell.glyph == " " ? cell.background : cell.foreground;
        litHalves += (upper != Rgb{} ? 1 : 0) + (cell.background != Rgb{} ? 1 : 0);
      }
    }
    EXPECT_LT(litHalves, layout.pictureRows * layout.pictureColumns) << size.columns;
  }
}

TEST(TerminalScreenCells, TextOverThePictureLeavesNoneOfItsGlyphsAtAnySize) {
  // The credits over a black picture: the glyphs' dots are the text's, and every picture cell
  // around it stays black, whichever terminal rows the text row's lines fall on.
  for (bool composite : {false, true}) {
    for (TerminalSize size : {TerminalSize{80, 24}, {120, 40}, {160, 50}, {200, 50}}) {
      SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows) +
                   (composite ? ", composite" : ", RGB"));
      Screen screen(composite);
      screen.write(4, 4, "Moss and the Moon", 3);
      screen.write(7, 5, "gypsy jig", 3);
      CellFrame frame = screen.compose(size);
      TerminalLayout layout = layoutFor(size);
      for (int row = 0; row < layout.pictureRows; ++row) {
        for (int column = 0; column < frame.columns; ++column) {
          const Cell& cell = frame.at(column, row);
          EXPECT_FALSE(cell.picture && lit(cell)) << "at " << column << "," << row;
        }
      }
    }
  }
}

TEST(TerminalScreenCells, TheCursorAfterTextOverThePictureFollowsItAndMovesNothing) {
  // The monitor question: text over the picture area with the blinking cursor a blank after
  // it. Drawn, the cursor is an underscore right after the text as the terminal shows it,
  // wherever the picture's scale puts the cursor's own dots, and no glyph moves with the blink.
  for (bool composite : {false, true}) {
    SCOPED_TRACE(composite ? "composite" : "RGB");
    Screen screen(composite);
    screen.write(1, 2, "Are you using an RGB monitor? (Y/N)", 3);
    TerminalLayout layout = layoutFor({80, 24});
    CellFrame off = screen.compose({80, 24});
    screen.invertBottomRow(1, 38);
    CellFrame on = screen.compose({80, 24});
    const std::string row = rowText(off, 1, 0, off.columns);
    const size_t question = row.find("(Y/N)");
    ASSERT_NE(question, std::string::npos) << row;
    const int end = static_cast<int>(question) + 5;
    EXPECT_EQ(on.at(end + 1, 1).glyph, "_");
    for (int r = 0; r < layout.pictureRows; ++r) {
      for (int c = 0; c < on.columns; ++c) {
        if (r == 1 && c == end + 1) continue;
        EXPECT_EQ(on.at(c, r).glyph, off.at(c, r).glyph) << "at " << c << "," << r;
        EXPECT_FALSE(on.at(c, r).picture && lit(on.at(c, r))) << "at " << c << "," << r;
      }
    }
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

TEST(TerminalScreenCells, TooSmallNoteSaysTheSizeNeededAsFarAsItFits) {
  struct Case {
    TerminalSize size;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{39, 10}, {"Terminal too small: tale needs 40 x 11."}},
      {{30, 10}, {"Too small: needs 40 x 11"}},
      {{20, 5}, {"Too small:", "needs 40 x 11"}},
      {{9, 3}, {"Too small", "40x11"}},
      {{6, 3}, {"Too", "small", "40x11"}},
      {{12, 1}, {"Too small"}},
      {{4, 1}, {"Too "}},
      {{0, 0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.columns) + " x " + std::to_string(c.size.rows));
    std::string out;
    appendTooSmallNote(out, c.size);
    ASSERT_EQ(out.substr(0, 8), "\x1b[0m\x1b[2J");
    // Each line at its place: centred, one under the other, inside the terminal.
    std::vector<std::string> lines;
    const std::regex placed("\x1b\\[(\\d+);(\\d+)H([^\x1b]*)");
    int row = -1;
    for (auto it = std::sregex_iterator(out.begin() + 8, out.end(), placed);
         it != std::sregex_iterator(); ++it) {
      const int r = std::stoi((*it)[1]) - 1;
      const int column = std::stoi((*it)[2]) - 1;
      const std::string line = (*it)[3];
      EXPECT_TRUE(row < 0 || r == row + 1) << "rows " << row << " and " << r;
      EXPECT_LT(r, c.size.rows);
      EXPECT_EQ(column, (c.size.columns - static_cast<int>(line.size())) / 2) << line;
      row = r;
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

}  // namespace
}  // namespace tale::frontend::terminal
