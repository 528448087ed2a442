// The terminal front end end to end: tale in a tmux pane of 80 x 24, keys sent to it, the
// pane read back.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_command.h"
#include "support/tmux_pane.h"
#include "support/wait_until.h"

namespace {

using tale::testing::TmuxPane;

std::string run(const std::string& command) {
  return tale::testing::commandOutput(command);
}

// A cell of a captured pane: its character and its colours, black where none is set.
struct PaneCell {
  std::string glyph;
  std::array<int, 3> foreground{};
  std::array<int, 3> background{};
};
using PaneCells = std::vector<std::vector<PaneCell>>;

// The cells of `capture-pane -p -e` output in 24-bit colour, a row a line.
PaneCells paneCells(const std::string& capture) {
  PaneCells rows(1);
  std::array<int, 3> foreground{};
  std::array<int, 3> background{};
  for (size_t i = 0; i < capture.size();) {
    if (capture[i] == '\n') {
      // The colours go on: tmux sets them only where they change from the cell before.
      rows.emplace_back();
      ++i;
    } else if (capture.compare(i, 2, "\x1b[") == 0) {
      const size_t end = capture.find('m', i);
      if (end == std::string::npos) break;
      std::vector<int> numbers;
      std::string parameters = capture.substr(i + 2, end - i - 2);
      for (size_t at = 0; at <= parameters.size();) {
        const size_t next = std::min(parameters.find(';', at), parameters.size());
        numbers.push_back(next > at ? std::stoi(parameters.substr(at, next - at)) : 0);
        at = next + 1;
      }
      for (size_t k = 0; k < numbers.size(); ++k) {
        if (numbers[k] == 0) foreground = background = {};
        if ((numbers[k] == 38 || numbers[k] == 48) && k + 4 < numbers.size() &&
            numbers[k + 1] == 2) {
          (numbers[k] == 38 ? foreground : background) = {numbers[k + 2], numbers[k + 3],
                                                          numbers[k + 4]};
          k += 4;
        }
      }
      i = end + 1;
    } else {
      size_t length = 1;
      while (i + length < capture.size() && (capture[i + length] & 0xC0) == 0x80) ++length;
      rows.back().push_back({capture.substr(i, length), foreground, background});
      i += length;
    }
  }
  return rows;
}

// Whether a cell shows the picture (a blank or a block symbol, not a letter) and something
// light in it.
bool lightPicture(const PaneCell& cell) {
  auto light = [](const std::array<int, 3>& c) { return 3 * c[0] + 6 * c[1] + c[2] > 1280; };
  const bool blank = cell.glyph == " ";
  // The block elements, U+2580 to U+259F, are E2 96 80 to E2 96 9F in UTF-8.
  const bool block = cell.glyph.size() == 3 && cell.glyph.compare(0, 2, "\xE2\x96") == 0 &&
                     static_cast<unsigned char>(cell.glyph[2]) >= 0x80 &&
                     static_cast<unsigned char>(cell.glyph[2]) <= 0x9F;
  return (blank || block) && (light(cell.background) || (block && light(cell.foreground)));
}

// Where a light frame stands in the pane, and how many of its rows lack a side: each row
// between its top and its bottom shows it at its left and at its right, within a cell.
struct FrameSides {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
  int rowsWithoutLeft = 0;
  int rowsWithoutRight = 0;
};
FrameSides frameSides(const PaneCells& rows) {
  FrameSides frame;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
      if (!lightPicture(rows[y][x])) continue;
      frame.left = std::min(frame.left, x);
      frame.right = std::max(frame.right, x);
      frame.top = std::min(frame.top, y);
      frame.bottom = std::max(frame.bottom, y);
    }
  }
  auto lightAt = [&](int y, int x) {
    return x >= 0 && x < static_cast<int>(rows[y].size()) && lightPicture(rows[y][x]);
  };
  for (int y = frame.top + 1; y < frame.bottom; ++y) {
    if (!lightAt(y, frame.left) && !lightAt(y, frame.left + 1)) ++frame.rowsWithoutLeft;
    if (!lightAt(y, frame.right) && !lightAt(y, frame.right - 1)) ++frame.rowsWithoutRight;
  }
  return frame;
}

class TerminalTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tale::testing::haveTmux()) GTEST_SKIP() << "tmux is not installed";
    folder_ = std::filesystem::temp_directory_path() /
              ("tale-tmux-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "credits", std::ios::binary)
        << std::string("The Little Cat\0A. Writer\0Third\0", 31);
    std::ofstream(folder_ / "story", std::ios::binary)
        << "Once upon a time there was a little cat.\r\rShe lived by the sea.";
  }
  void TearDown() override {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  // tale in the pane, then its exit status, and whether the terminal's settings came back.
  std::string command() const {
    return std::string("S=$(stty -g); ") + TALE_BINARY + " --frontend terminal " +
           folder_.string() + "; echo EXIT=$?; [ \"$(stty -g)\" = \"$S\" ] && echo RESTORED; " +
           "sleep 600";
  }
  static void expectQuestion(TmuxPane& pane) {
    std::string screen = pane.waitFor("(Y/N)");
    EXPECT_NE(screen.find("Are you using an RGB monitor? (Y/N)"), std::string::npos) << screen;
  }

  // Two stories, "cat tale" and "dog tale", in folder_/shelf.
  void makeShelf() const {
    for (const char* name : {"cat", "dog"}) {
      const std::filesystem::path story = folder_ / "shelf" / name;
      std::filesystem::create_directories(story);
      std::ofstream(story / "credits", std::ios::binary)
          << std::string(name) + std::string(" tale\0A. Writer\0Third\0", 22);
      std::ofstream(story / "story", std::ios::binary) << "Once.";
    }
  }
  std::string shelfCommand() const {
    return std::string("S=$(stty -g); ") + TALE_BINARY + " --frontend terminal " +
           (folder_ / "shelf").string() +
           "; echo EXIT=$?; [ \"$(stty -g)\" = \"$S\" ] && echo RESTORED; sleep 600";
  }

  std::filesystem::path folder_;
};

TEST_F(TerminalTmux, StoryTextAt80By24AndEscapeThenAKeyEnd) {
  TmuxPane pane(command());
  expectQuestion(pane);
  pane.keys("n");
  std::string title = pane.waitFor("ESC to QUIT");
  EXPECT_NE(title.find("The Little Cat"), std::string::npos) << title;
  EXPECT_NE(title.find("You may press ESC to QUIT at any time."), std::string::npos) << title;
  pane.keys("Space");
  std::string page = pane.waitFor("Once upon");
  EXPECT_NE(page.find("Once upon a time there was a little"), std::string::npos) << page;
  pane.keys("Escape");
  std::string prompt = pane.waitFor("Press ENTER");
  EXPECT_NE(prompt.find("Press ENTER to read the story again."), std::string::npos) << prompt;
  pane.keys("x");
  std::string end = pane.waitFor("RESTORED");
  EXPECT_NE(end.find("EXIT=0"), std::string::npos) << end;
  EXPECT_NE(end.find("RESTORED"), std::string::npos) << end;
}

TEST_F(TerminalTmux, ReadingIntoAPipeNamesTheStreamThatIsNoTerminal) {
  // `tale --frontend terminal | head` typed at a shell: the keys would come from the terminal,
  // but the frames would go to head, and the terminal's own settings could not be given back
  // through a pipe that head has closed. One line says which stream is no terminal.
  TmuxPane pane(std::string("{ ") + TALE_BINARY + " --frontend terminal " + folder_.string() +
                "; echo EXIT=$? >&2; } | head; sleep 600");
  std::string end = pane.waitFor("EXIT=");
  EXPECT_NE(end.find("standard output is not a terminal"), std::string::npos) << end;
  EXPECT_EQ(end.find("standard input"), std::string::npos) << end;
  EXPECT_NE(end.find("EXIT=2"), std::string::npos) << end;
}

TEST_F(TerminalTmux, PixelsWhereNoImagesPassAreHalfBlocksWithOneNote) {
  // tmux passes no images on: asked for them, the picture is drawn in half blocks, and one
  // note says so once the terminal is the shell's again, where it stays to be read.
  TmuxPane pane(std::string(TALE_BINARY) + " --frontend terminal --graphics pixels " +
                folder_.string() + "; echo EXIT=$?; sleep 600");
  expectQuestion(pane);
  pane.keys("n");
  pane.waitFor("ESC to QUIT");
  pane.keys("Escape");
  std::string end = pane.waitFor("EXIT=");
  EXPECT_NE(end.find("EXIT=0"), std::string::npos) << end;
  const std::string note =
      "tale: --graphics pixels: tmux passes no images on; drawn in half blocks";
  ASSERT_NE(end.find(note), std::string::npos) << end;
  EXPECT_EQ(end.find(note), end.rfind(note)) << "told more than once\n" << end;
}

TEST_F(TerminalTmux, AltAndAKeyIsOneKeyNotEscape) {
  TmuxPane pane(command());
  expectQuestion(pane);
  pane.keys("n");
  pane.waitFor("ESC to QUIT");
  // tmux sends Alt+X as ESC x: read as ESC, it would end the story at its title screen.
  pane.keys("M-x");
  std::string page = pane.waitFor("Once upon");
  EXPECT_NE(page.find("Once upon a time there was a little"), std::string::npos) << page;
  EXPECT_EQ(page.find("EXIT="), std::string::npos) << page;
}

TEST_F(TerminalTmux, CtrlCEndsWith130AndGivesTheTerminalBack) {
  TmuxPane pane(command());
  expectQuestion(pane);
  pane.keys("C-c");
  std::string end = pane.waitFor("RESTORED");
  EXPECT_NE(end.find("EXIT=130"), std::string::npos) << end;
  EXPECT_NE(end.find("RESTORED"), std::string::npos) << end;
  EXPECT_EQ(end.find("(Y/N)"), std::string::npos) << "the alternate screen was left\n" << end;
}

TEST_F(TerminalTmux, ASignalThatEndsTheRunGivesTheTerminalBackWith128PlusTheSignal) {
  for (auto [name, status] :
       {std::pair{"QUIT", 131}, {"ABRT", 134}, {"TERM", 143}, {"HUP", 129}, {"USR1", 138}}) {
    SCOPED_TRACE(name);
    TmuxPane pane(command());
    expectQuestion(pane);
    run("kill -s " + std::string(name) + " " + pane.childPid());
    std::string end = pane.waitFor("RESTORED");
    EXPECT_NE(end.find("EXIT=" + std::to_string(status)), std::string::npos) << end;
    EXPECT_NE(end.find("RESTORED"), std::string::npos) << end;
    EXPECT_EQ(end.find("(Y/N)"), std::string::npos) << "the alternate screen was left\n" << end;
  }
}

TEST_F(TerminalTmux, SuspendGivesTheTerminalBackAndForegroundTakesItAgain) {
  TmuxPane pane("bash --norc --noprofile -i");
  pane.typeLine(std::string(TALE_BINARY) + " --frontend terminal " + folder_.string());
  expectQuestion(pane);
  run("kill -s TSTP " + pane.childPid());
  std::string stopped = pane.waitFor("Stopped");
  EXPECT_NE(stopped.find("Stopped"), std::string::npos) << stopped;
  EXPECT_EQ(stopped.find("(Y/N)"), std::string::npos) << "still on the alternate screen\n"
                                                      << stopped;
  pane.typeLine("fg; echo EXIT=$?");
  std::string again = pane.waitFor("(Y/N)");
  EXPECT_NE(again.find("Are you using an RGB monitor? (Y/N)"), std::string::npos) << again;
  // A key without Enter reaches it: raw mode again.
  pane.keys("n");
  std::string title = pane.waitFor("ESC to QUIT");
  EXPECT_NE(title.find("The Little Cat"), std::string::npos) << title;
  pane.keys("C-c");
  // Not "EXIT=" alone: the command line shows that.
  std::string end = pane.waitFor("EXIT=130");
  EXPECT_NE(end.find("EXIT=130"), std::string::npos) << end;
}

TEST_F(TerminalTmux, TheWholeFrameShowsAtEverySizeInEveryMode) {
  // A title picture that is a frame round the picture area, thin as the bundled story's. On
  // a CGA the first key moves the picture a step right, which the terminal does not show: it
  // shows the display area whole, both sides of the frame in every row, in every mode.
  const std::filesystem::path text = folder_ / "frame.txt";
  std::ofstream(text) << "polyline 0,0 159,0 159,135 0,135 0,0\nend\n";
  ASSERT_EQ(
      tale::testing::runTale("pic asm " + tale::testing::singleQuoted(text.string()) + " -o " +
                             tale::testing::singleQuoted((folder_ / "banner").string()))
          .status,
      0);
  for (const char* graphics : {"blocks", "symbols"}) {
    for (auto [columns, rows] : {std::pair{80, 24}, {120, 40}, {160, 50}, {200, 50}}) {
      SCOPED_TRACE(std::string(graphics) + " at " + std::to_string(columns) + " x " +
                   std::to_string(rows));
      TmuxPane pane(std::string("COLORTERM=truecolor ") + TALE_BINARY +
                        " --frontend terminal --graphics " + graphics + " " + folder_.string() +
                        "; sleep 600",
                    columns, rows);
      expectQuestion(pane);
      pane.keys("n");
      pane.waitFor("ESC to QUIT");
      // The title screen, once its frame stands whole (or the time runs out and the asks
      // below say what it showed).
      FrameSides frame;
      const int height = rows;
      tale::testing::waitUntil([&] {
        frame = frameSides(paneCells(pane.captureColours()));
        return frame.bottom - frame.top > height / 2 && frame.rowsWithoutLeft == 0 &&
               frame.rowsWithoutRight == 0;
      });
      EXPECT_GT(frame.bottom - frame.top, rows / 2);
      EXPECT_GT(frame.right - frame.left, columns / 2);
      EXPECT_EQ(frame.rowsWithoutLeft, 0) << "the frame's left side is lost";
      EXPECT_EQ(frame.rowsWithoutRight, 0) << "the frame's right side is lost";
    }
  }
}

// A shelf in the terminal: the list, a story picked and read, the list again, and the terminal
// given back when the shelf is left.
TEST_F(TerminalTmux, ShelfListsTheStoriesAndComesBackAfterOne) {
  makeShelf();
  TmuxPane pane(shelfCommand());
  std::string screen = pane.waitFor("> cat tale");
  EXPECT_NE(screen.find("A shelf of stories: shelf"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  dog tale - by A. Writer"), std::string::npos) << screen;
  pane.keys("Down");
  screen = pane.waitFor("> dog tale");
  EXPECT_NE(screen.find("> dog tale"), std::string::npos) << screen;
  pane.keys("Enter");
  expectQuestion(pane);
  pane.keys("n");
  screen = pane.waitFor("ESC to QUIT");
  EXPECT_NE(screen.find("dog tale"), std::string::npos) << screen;
  pane.keys("Escape");  // on the title screen: the story ends
  screen = pane.waitFor("A shelf of stories");
  EXPECT_NE(screen.find("> dog tale"), std::string::npos) << screen;
  pane.keys("Escape");
  screen = pane.waitFor("RESTORED");
  EXPECT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
  EXPECT_NE(screen.find("RESTORED"), std::string::npos) << screen;
}

TEST_F(TerminalTmux, TheShelfGivesTheTerminalBackOnEachSignalThatEndsIt) {
  makeShelf();
  for (auto [name, status] : {std::pair{"QUIT", 131}, {"TERM", 143}, {"HUP", 129}, {"INT", 130}}) {
    SCOPED_TRACE(name);
    TmuxPane pane(shelfCommand());
    pane.waitFor("> cat tale");
    run("kill -s " + std::string(name) + " " + pane.childPid());
    std::string end = pane.waitFor("EXIT=");
    EXPECT_NE(end.find("EXIT=" + std::to_string(status)), std::string::npos) << end;
    EXPECT_NE(pane.waitFor("RESTORED").find("RESTORED"), std::string::npos) << end;
    EXPECT_EQ(end.find("A shelf of stories"), std::string::npos) << "the alternate screen\n" << end;
    EXPECT_EQ(pane.screenAndCursor(), "0 1\n") << "on the alternate screen, or no cursor";
  }
}

TEST_F(TerminalTmux, TheShelfSuspendedGivesTheTerminalBackAndTakesItAgain) {
  makeShelf();
  TmuxPane pane("bash --norc --noprofile -i");
  pane.typeLine(std::string(TALE_BINARY) + " --frontend terminal " + (folder_ / "shelf").string());
  pane.waitFor("> cat tale");
  run("kill -s TSTP " + pane.childPid());
  std::string stopped = pane.waitFor("Stopped");
  EXPECT_EQ(stopped.find("A shelf of stories"), std::string::npos) << "still on the alternate "
                                                                      "screen\n"
                                                                   << stopped;
  EXPECT_EQ(pane.screenAndCursor(), "0 1\n");
  pane.typeLine("fg; echo EXIT=$?");
  pane.waitFor("> cat tale");
  // An arrow without Enter reaches it, as an arrow: raw mode again.
  pane.keys("Down");
  std::string moved = pane.waitFor("> dog tale");
  EXPECT_NE(moved.find("> dog tale"), std::string::npos) << moved;
  pane.keys("Escape");
  std::string end = pane.waitFor("EXIT=0");
  EXPECT_NE(end.find("EXIT=0"), std::string::npos) << end;
}

}  // namespace
