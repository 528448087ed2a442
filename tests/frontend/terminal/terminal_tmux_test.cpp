// The terminal front end end to end: tale in a tmux pane of 80 x 24, keys sent to it, the
// pane read back.
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "support/tmux_pane.h"

namespace {

using tale::testing::TmuxPane;

std::string run(const std::string& command) {
  return tale::testing::commandOutput(command);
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

// A shelf in the terminal: the list, a story picked and read, the list again, and the terminal
// given back when the shelf is left.
TEST_F(TerminalTmux, ShelfListsTheStoriesAndComesBackAfterOne) {
  for (const char* name : {"cat", "dog"}) {
    const std::filesystem::path story = folder_ / "shelf" / name;
    std::filesystem::create_directories(story);
    std::ofstream(story / "credits", std::ios::binary)
        << std::string(name) + std::string(" tale\0A. Writer\0Third\0", 22);
    std::ofstream(story / "story", std::ios::binary) << "Once.";
  }
  TmuxPane pane(std::string("S=$(stty -g); ") + TALE_BINARY + " --frontend terminal " +
                (folder_ / "shelf").string() +
                "; echo EXIT=$?; [ \"$(stty -g)\" = \"$S\" ] && echo RESTORED; sleep 600");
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

}  // namespace
