// The terminal front end in a real terminal: xterm as a VT340 (with sixel graphics) in Xvfb,
// tale asked nothing but the story, so that it finds out for itself that the terminal draws
// images. The title screen then shows the picture in its own colours, each half where it
// belongs; the terminal's 16 colours could not show them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
// Last: Xlib's macros (None, Bool, Status, ...) clash with names in the headers above.
#include "support/x_client.h"

namespace tale::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where the colour `want` covers the shot, within a step or two of sixel's precision.
struct Extent {
  int count = 0;
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Extent extentOf(const ScreenShot& shot, std::array<int, 3> want) {
  Extent e;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      std::array<int, 3> c = shot.at(x, y);
      bool near = true;
      for (int i = 0; i < 3; ++i) near = near && std::abs(c[i] - want[i]) <= 2;
      if (!near) continue;
      ++e.count;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

TEST(TerminalXterm, ASixelTerminalShowsThePictureInItsOwnColoursWhereTheyBelong) {
  for (const char* program : {"Xvfb", "xterm", "xdotool"}) {
    if (!onPath(program)) GTEST_SKIP() << "needs " << program;
  }
  TempFolder folder;
  fs::path story = folder.path() / "story";
  fs::create_directories(story);
  std::ofstream(story / "credits", std::ios::binary) << std::string("Halves\0Tester\0\0", 15);
  std::ofstream(story / "story", std::ios::binary) << "Two halves.\r";
  // The title screen's picture split down the middle, filled in two colours.
  std::ofstream(folder.path() / "halves.txt")
      << "polyline 80,0 80,135\nfill 4 40,60\nfill 1 120,60\nend\n";
  ASSERT_EQ(runTale("pic asm " + testing::quoted((folder.path() / "halves.txt").string()) + " -o " +
                    testing::quoted((story / "banner").string()))
                .status,
            0);

  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const std::string x = "DISPLAY=" + server.display() + " ";
  fs::path status = folder.path() / "status";
  fs::path script = folder.path() / "run.sh";
  std::ofstream(script) << testing::quoted(TALE_BINARY) << " --frontend terminal --machine pcjr "
                        << testing::quoted(story.string()) << "; echo $? > "
                        << testing::quoted(status.string()) << "\n";
  std::string xterm = x + "ASAN_OPTIONS=detect_leaks=0 TERM=xterm xterm -ti vt340 -fa Monospace " +
                      "-fs 10 -geometry 80x24+0+0 -e sh " + testing::quoted(script.string()) +
                      " >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(xterm.c_str()), 0);
  // The title screen, once it is drawn as it should be: xterm paints a sixel image as its
  // bytes come, so the picture is waited for until it shows what is asked of it (or the time
  // runs out, and the asks below say what it showed).
  XClient client(server.display());
  ASSERT_TRUE(client.ok());
  Extent left;
  Extent right;
  auto drawn = [&](const ScreenShot& shot) {
    left = extentOf(shot, {0, 170, 0});
    right = extentOf(shot, {255, 85, 255});
    return left.count > 5000 && right.count > 5000 && left.right < right.left + 4 &&
           std::abs(left.top - right.top) <= 4 && std::abs(left.bottom - right.bottom) <= 4 &&
           std::abs((left.right - left.left) - (right.right - right.left)) <= 12 &&
           right.right - left.left > 3 * (left.bottom - left.top) / 2;
  };
  client.waitFor(drawn, showDeadline);
  // ESC on the title screen ends the reading.
  std::system((x + "xdotool mousemove 100 100 key Escape").c_str());

  // What the PCjr shows for them, green 00AA00 and light magenta FF55FF, which a sixel
  // register holds to a percent; xterm's own 16 colours are 00CD00 and FF00FF.
  ASSERT_GT(left.count, 5000) << "the picture is not in the display's colours";
  ASSERT_GT(right.count, 5000);
  EXPECT_LT(left.right, right.left + 4) << "the halves are not where they belong";
  EXPECT_NEAR(left.top, right.top, 4);
  EXPECT_NEAR(left.bottom, right.bottom, 4);
  // The halves are as wide as each other, and the picture wider than high (4:3 screen).
  EXPECT_NEAR(left.right - left.left, right.right - right.left, 12);
  EXPECT_GT(right.right - left.left, 3 * (left.bottom - left.top) / 2);

  // The script writes the status once tale has ended.
  int exitStatus = -1;
  waitUntil([&] {
    std::ifstream result(status);
    return static_cast<bool>(result >> exitStatus);
  });
  EXPECT_EQ(exitStatus, 0);
}

}  // namespace
}  // namespace tale::testing
