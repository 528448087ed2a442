// The shelf in the real window (Xvfb) and the real terminal (tmux). The signals that ask a run
// to end (SIGINT, SIGTERM, SIGHUP) end a shelf that waits for a key at the first one: status
// 128 + N, the terminal given back. A story deleted while the shelf is shown is told as gone.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_folder.h"
#include "support/tmux_pane.h"
// Last: Xlib's macros (None, Bool, Status, ...) clash with names in the headers above.
#include "support/window_process.h"

namespace tale::testing {
namespace {

// The number gives the expected exit status; the name, without SIG, is the form that kill -s
// takes.
struct Ending {
  int signal;
  const char* name;
};
// By 128 + N these end with 130, 143 and 129.
constexpr Ending endings[] = {{SIGINT, "INT"}, {SIGTERM, "TERM"}, {SIGHUP, "HUP"}};

void writeShelf(const TempFolder& shelf) {
  using namespace std::string_literals;
  for (const std::string name : {"cat", "dog"}) {
    // The s suffix keeps the literal's full length; as a plain C string it would end at the first
    // \0 and lose everything after the title. The tests look for that title, such as "cat tale",
    // in the list and as a window title.
    shelf.write(name + "/credits", name + " tale\0A. Writer\0x\0"s);
    shelf.write(name + "/banner", "\xF6\x50\x44\x30\x20\xFF"s);
    shelf.write(name + "/story", "Once.\r");
  }
}

TEST(ShelfScreens, TheFirstSignalEndsTheWindowsShelf) {
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  XClient client(server.display());
  ASSERT_TRUE(client.ok());
  TempFolder shelf;
  writeShelf(shelf);
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    // Each signal needs a process of its own, since the one before has ended.
    WindowProcess tale(TALE_BINARY, {"--frontend", "window", "--display", "rgb", shelf.path()},
                       server.display(), shelf / "tale.log");
    const std::optional<Window> window = client.waitForWindow("A shelf of stories");
    // Exit status 2 with no window counts as a tale that can't show one, so the test is skipped; a
    // window missing for any other reason fails below.
    if (!window && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
    ASSERT_TRUE(window) << "no shelf window appeared\n" << tale.log();
    // Waiting for lit dots makes the signal reach a shelf that is already drawn, not one still
    // starting up.
    ASSERT_TRUE(client.waitFor(litDots, showDeadline, window)) << "the shelf is not drawn";
    tale.signal(ending.signal);
    EXPECT_EQ(tale.wait(), 128 + ending.signal) << tale.log();
  }
}

// A story read from the window's shelf opens at the shelf's size, and closing its window
// quits tale rather than going back to the shelf.
TEST(ShelfScreens, ClosingAStorysWindowQuitsAndTheWindowKeepsTheShelfsSize) {
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  XServer server("1920x1080x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  XClient client(server.display());
  ASSERT_TRUE(client.ok());
  TempFolder shelf;
  writeShelf(shelf);
  WindowProcess tale(TALE_BINARY, {"--frontend", "window", "--machine", "cga", shelf.path()},
                     server.display(), shelf / "tale.log");
  const std::optional<Window> window = client.waitForWindow("A shelf of stories");
  if (!window && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
  ASSERT_TRUE(window) << "no shelf window appeared\n" << tale.log();
  ASSERT_TRUE(client.waitFor(litDots, showDeadline, window)) << "the shelf is not drawn";
  // Taken before Return is pressed, while the shelf's window is certainly the one measured.
  const std::string shelfSize = client.size(*window);
  tale.press("Return", window);
  const std::optional<Window> story = client.waitForWindow("cat tale");
  ASSERT_TRUE(story) << "no story window appeared\n" << tale.log();
  EXPECT_EQ(client.size(*story), shelfSize);
  ASSERT_TRUE(client.waitFor(litDots, showDeadline, story)) << "the question is not drawn";
  ASSERT_TRUE(client.askToClose(*story));
  // A tale that went back to its shelf would wait for a key there instead of ending with 0.
  EXPECT_EQ(tale.wait(), 0) << tale.log();
}

TEST(ShelfScreens, TheFirstSignalEndsTheTerminalsShelfAndGivesTheTerminalBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempFolder shelf;
  writeShelf(shelf);
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    // The shell saves the terminal settings in S and prints RESTORED only if they are the same
    // after tale ends. EXIT comes first because $? would otherwise hold a later command's status.
    // ENDED comes last, so waiting for it means the other lines are already there, and the sleep
    // keeps the pane open to be read.
    TmuxPane pane(std::string("S=$(stty -g); ") + TALE_BINARY + " --frontend terminal " +
                  "--display rgb " + shelf.path().string() +
                  "; echo EXIT=$?; [ \"$(stty -g)\" = \"$S\" ] && echo RESTORED; echo ENDED; " +
                  "sleep 600");
    // The "> " marks the picked story, so the list is on screen before the signal goes out.
    pane.waitFor("> cat tale");
    commandOutput("kill -s " + std::string(ending.name) + " " + pane.childPid());
    const std::string end = pane.waitFor("ENDED");
    EXPECT_NE(end.find("EXIT=" + std::to_string(128 + ending.signal)), std::string::npos) << end;
    EXPECT_NE(end.find("RESTORED"), std::string::npos) << end;
    // The list was drawn on the alternate screen, so its titles must not remain once the normal
    // screen is back.
    EXPECT_EQ(end.find("cat tale"), std::string::npos) << "the alternate screen was left\n" << end;
  }
}

TEST(ShelfScreens, AStoryDeletedWhileTheShelfIsShownIsToldAsGone) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempFolder shelf;
  writeShelf(shelf);
  // Errors go to a file, so the notice found in the pane is the one the shelf draws, and the copy
  // on stderr can be compared separately.
  TmuxPane pane(std::string(TALE_BINARY) + " --frontend terminal --display rgb " +
                shelf.path().string() + " 2>" + (shelf / "errors.txt").string() +
                "; echo EXIT=$?; sleep 600");
  pane.waitFor("> cat tale");
  // The folder goes after the list is shown and before Enter, so the shelf opens an entry it still
  // lists.
  std::filesystem::remove_all(shelf / "cat");
  pane.keys("Enter");
  const std::string screen = pane.waitFor("is gone");
  EXPECT_NE(screen.find("'cat' is gone from the shelf: it was moved or deleted"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("> dog tale"), std::string::npos) << screen;
  // The notice names the folder, 'cat', and not the title, so it can stay on screen without
  // matching "cat tale" here.
  EXPECT_EQ(screen.find("cat tale"), std::string::npos) << screen;
  pane.keys("Escape");
  // Escape still leaves with status 0: a story that is gone doesn't make the run fail.
  const std::string end = pane.waitFor("EXIT=");
  EXPECT_NE(end.find("EXIT=0"), std::string::npos) << end;
  // Comparing the whole file also proves that the message is written once and nothing else is.
  EXPECT_EQ(shelf.read("errors.txt"),
            "tale: shelf: 'cat' is gone from the shelf: it was moved or deleted\n");
}

}  // namespace
}  // namespace tale::testing
