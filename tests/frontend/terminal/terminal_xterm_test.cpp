// The terminal front end in a real terminal: xterm as a VT340 (with sixel graphics) in Xvfb,
// tale asked nothing but the story, so that it finds out for itself that the terminal draws
// images. The title screen then shows the picture in its own colours, each half where it
// belongs; the terminal's 16 colours could not show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// Starts xterm as a VT340 of `columns` x `rows` on `server`, reading `story` with tale (and
// `options`); the status tale ends with goes into `status`.
void startXterm(const XServer& server, const fs::path& story, const std::string& options,
                int columns, int rows, const fs::path& status) {
  fs::path script = status.parent_path() / (status.filename().string() + ".sh");
  std::ofstream(script) << testing::quoted(TALE_BINARY) << " --frontend terminal " << options << " "
                        << testing::quoted(story.string()) << "; echo $? > "
                        << testing::quoted(status.string()) << "\n";
  std::string xterm = "DISPLAY=" + server.display() +
                      " ASAN_OPTIONS=detect_leaks=0 TERM=xterm xterm -ti vt340 -fa Monospace " +
                      "-fs 10 -geometry " + std::to_string(columns) + "x" + std::to_string(rows) +
                      "+0+0 -e sh " + testing::quoted(script.string()) + " >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(xterm.c_str()), 0);
}

// Whether a dot of the shot is light, as a white line is and grey text is not.
bool light(const ScreenShot& shot, int x, int y) {
  std::array<int, 3> c = shot.at(x, y);
  return 3 * c[0] + 6 * c[1] + c[2] > 2200;
}

TEST(TerminalXterm, ASixelPictureShowsBothSidesOfItsFrameAtEverySize) {
  // A title picture that is a frame round the picture area, thin as the bundled story's. The
  // first key on a CGA moves the picture a step right, which the terminal does not show: the
  // image shows the display area whole, both sides of the frame all along.
  for (const char* program : {"Xvfb", "xterm", "xdotool"}) {
    if (!onPath(program)) GTEST_SKIP() << "needs " << program;
  }
  TempFolder folder;
  fs::path story = folder.path() / "story";
  fs::create_directories(story);
  std::ofstream(story / "credits", std::ios::binary) << std::string("Frame\0Tester\0\0", 14);
  std::ofstream(story / "story", std::ios::binary) << "Once.\r";
  std::ofstream(folder.path() / "frame.txt") << "polyline 0,0 159,0 159,135 0,135 0,0\nend\n";
  ASSERT_EQ(runTale("pic asm " + testing::quoted((folder.path() / "frame.txt").string()) + " -o " +
                    testing::quoted((story / "banner").string()))
                .status,
            0);
  for (auto [columns, rows] : {std::pair{80, 24}, {120, 40}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    XServer server("1280x1024x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    fs::path status = folder.path() / ("status-" + std::to_string(columns));
    startXterm(server, story, "", columns, rows, status);
    XClient client(server.display());
    ASSERT_TRUE(client.ok());
    // The monitor question, answered once it is drawn.
    client.waitFor(
        [](const ScreenShot& shot) {
          for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
              if (light(shot, x, y)) return true;
            }
          }
          return false;
        },
        showDeadline);
    const std::string key = "DISPLAY=" + server.display() + " xdotool mousemove 100 100 key ";
    std::system((key + "n").c_str());
    // The frame: where its light dots lie, and the rows between its top and bottom that
    // show no light dot near its left or its right edge.
    struct Frame {
      int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
      int rowsWithoutLeft = 0, rowsWithoutRight = 0;
    } frame;
    auto whole = [&](const ScreenShot& shot) {
      frame = Frame{};
      for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
          if (!light(shot, x, y)) continue;
          frame.left = std::min(frame.left, x);
          frame.right = std::max(frame.right, x);
          frame.top = std::min(frame.top, y);
          frame.bottom = std::max(frame.bottom, y);
        }
      }
      auto near = [&](int y, int from, int to) {
        for (int x = std::max(from, 0); x <= std::min(to, shot.width - 1); ++x) {
          if (light(shot, x, y)) return true;
        }
        return false;
      };
      for (int y = frame.top + 4; y < frame.bottom - 4; ++y) {
        if (!near(y, frame.left, frame.left + 6)) ++frame.rowsWithoutLeft;
        if (!near(y, frame.right - 6, frame.right)) ++frame.rowsWithoutRight;
      }
      // The title screen's frame, not the question's lines: taller than wide by half.
      return 2 * (frame.bottom - frame.top) > frame.right - frame.left &&
             frame.rowsWithoutLeft == 0 && frame.rowsWithoutRight == 0;
    };
    client.waitFor(whole, showDeadline);
    std::system((key + "Escape").c_str());
    EXPECT_GT(2 * (frame.bottom - frame.top), frame.right - frame.left) << "no title screen";
    EXPECT_EQ(frame.rowsWithoutLeft, 0) << "the frame's left side is lost";
    EXPECT_EQ(frame.rowsWithoutRight, 0) << "the frame's right side is lost";
    int exitStatus = -1;
    waitUntil([&] {
      std::ifstream result(status);
      return static_cast<bool>(result >> exitStatus);
    });
    EXPECT_EQ(exitStatus, 0);
  }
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

  // At 200 x 50 the picture's cells hold more than the 1,000 pixels across that xterm draws of
  // a sixel image, and it would drop the image whole: the picture fits what xterm says it draws.
  for (auto [columns, rows] : {std::pair{80, 24}, {200, 50}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    XServer server("1920x1080x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const std::string x = "DISPLAY=" + server.display() + " ";
    fs::path status = folder.path() / ("status-" + std::to_string(columns));
    startXterm(server, story, "--machine pcjr", columns, rows, status);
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
}

}  // namespace
}  // namespace tale::testing
