// The terminal redraws only what changed: the output of one host across a run of changes (a
// blinking cursor in the text band and over the picture, a character, a picture's dots, the
// palette), replayed into a model of the terminal, shows at every step what a host drawing
// that screen afresh shows; and a blink writes a few cells, not the frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/terminal/terminal_grid.h"
#include "frontend/terminal/terminal_host.h"
#include "screen/screen_fixture.h"
#include "support/pseudo_terminal.h"

namespace tale::frontend::terminal {
namespace {

using display::DisplayKind;
using tale::testing::PseudoTerminal;
using tale::testing::ScreenSetup;
using namespace std::chrono_literals;

void write(ScreenSetup& setup, int row, int column, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    setup.machine.text.setCursorPosition(static_cast<uint8_t>(row),
                                         static_cast<uint8_t>(column + i));
    setup.machine.text.writeCharacter(static_cast<uint8_t>(text[i]), 3, 1);
  }
}

// The blinking cursor as the keyboard draws it: the bottom dot row of a cell, inverted.
void toggleCursor(ScreenSetup& setup, int column, int row) {
  const auto y = static_cast<uint16_t>(8 * row + 7);
  for (int x = 4 * column; x < 4 * column + 4; ++x) {
    display::PixelLocation at = setup.raster.rawPixelAddress(static_cast<uint16_t>(x), y);
    uint8_t mask = display::pixelMasks[at.maskIndex];
    setup.raster.writeVideo(at, static_cast<uint8_t>(setup.raster.readVideo(at) ^ mask));
  }
}

// The screen after the first `count` steps; step 0 draws a picture with text over it and a
// story page's text.
using Step = std::function<void(ScreenSetup&)>;
const std::vector<Step>& steps() {
  static const std::vector<Step> all = {
      [](ScreenSetup& s) {
        for (uint16_t y = 0; y < 136; ++y) {
          for (uint16_t x = 0; x < 160; ++x)
            s.setPixel(x, y, static_cast<uint8_t>(((x / 9 + y / 7) % 4) * 0x55));
        }
        write(s, 1, 4, "Are you using an RGB monitor?");
        write(s, 19, 0, "Under the third mushroom from the old");
        write(s, 20, 0, "stone wall lived a small grey mouse");
      },
      [](ScreenSetup& s) { toggleCursor(s, 35, 20); },  // the cursor drawn in the text band
      [](ScreenSetup& s) { toggleCursor(s, 35, 20); },  // and removed
      [](ScreenSetup& s) { toggleCursor(s, 34, 1); },   // over the picture, after its text
      [](ScreenSetup& s) { toggleCursor(s, 34, 1); },
      [](ScreenSetup& s) { write(s, 21, 0, "called Moss."); },
      [](ScreenSetup& s) {
        for (uint16_t x = 20; x < 60; ++x) s.setPixel(x, 70, 0xFF);
      },
      [](ScreenSetup& s) {
        s.machine.video.out(pc::port::colourSelect,
                            s.machine.video.colourSelect() ^ pc::colourbit::palette);
      },
  };
  return all;
}

struct RedrawCase {
  const char* name;
  DisplayKind kind;
  GraphicsChoice graphics;
  bool utf8;
  ColourMode colours;
  int columns;
  int rows;
};

class TerminalRedraw : public ::testing::TestWithParam<RedrawCase> {
 protected:
  TerminalHostOptions options(const PseudoTerminal& pty) const {
    TerminalHostOptions o{pty.slave(), pty.slave(), GetParam().colours, 50ms};
    o.graphics = GetParam().graphics;
    o.utf8 = GetParam().utf8;
    return o;
  }
  HostSettings settings;
};

// What a cell shows: a blank's foreground is not seen, whatever was last set.
std::string shown(const TerminalGrid::Cell& cell) {
  bool blank = cell.glyph == " " && !cell.underline;
  return cell.glyph + "|" + cell.background + "|" + (blank ? "" : cell.foreground) + "|" +
         (cell.underline ? "_" : "");
}

TEST_P(TerminalRedraw, EachStepShowsWhatAWholeRedrawShows) {
  const RedrawCase& c = GetParam();
  PseudoTerminal pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals here";
  pty.resize(c.columns, c.rows);
  // One host through every step, its output replayed into one model.
  std::vector<TerminalGrid> incremental;
  std::vector<size_t> written;
  {
    ScreenSetup setup(c.kind);
    TerminalHost host(setup.machine, settings, options(pty));
    TerminalGrid grid(c.columns, c.rows);
    for (const Step& step : steps()) {
      step(setup);
      host.beginKeyWait(pc::KeyWait::blinking);
      std::string out = pty.take();
      written.push_back(out.size());
      grid.feed(out);
      incremental.push_back(grid);
    }
  }
  pty.take();
  for (size_t k = 0; k < steps().size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    ScreenSetup setup(c.kind);
    for (size_t j = 0; j <= k; ++j) steps()[j](setup);
    TerminalGrid whole(c.columns, c.rows);
    {
      TerminalHost host(setup.machine, settings, options(pty));
      host.beginKeyWait(pc::KeyWait::blinking);
      whole.feed(pty.take());
    }
    pty.take();
    for (int row = 0; row < c.rows; ++row) {
      for (int column = 0; column < c.columns; ++column) {
        ASSERT_EQ(shown(incremental[k].at(column, row)), shown(whole.at(column, row)))
            << "cell " << column << "," << row;
      }
    }
  }
  // A blink in the text band is a few cells' worth of output, the frame many times that.
  EXPECT_LT(written[1] * 20, written[0]) << written[1] << " of " << written[0];
  EXPECT_LT(written[2] * 20, written[0]) << written[2] << " of " << written[0];
}

INSTANTIATE_TEST_SUITE_P(
    Looks, TerminalRedraw,
    ::testing::Values(RedrawCase{"CompositeBlocks", DisplayKind::composite, GraphicsChoice::blocks,
                                 true, ColourMode::trueColour, 80, 24},
                      RedrawCase{"RgbBlocksWide", DisplayKind::rgb, GraphicsChoice::blocks, true,
                                 ColourMode::palette256, 132, 43},
                      RedrawCase{"PcjrAscii", DisplayKind::pcjr, GraphicsChoice::blocks, false,
                                 ColourMode::palette16, 80, 24},
                      RedrawCase{"RgbSymbols", DisplayKind::rgb, GraphicsChoice::symbols, true,
                                 ColourMode::trueColour, 100, 30}),
    [](const ::testing::TestParamInfo<RedrawCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tale::frontend::terminal
