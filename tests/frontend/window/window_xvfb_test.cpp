// The window front end in a real X server: tale runs a small story in Xvfb, keys come through
// the X server as a user's would, and the screen of the server shows the title screen and the
// story page where they belong; closing the window ends tale with status 0. Full screen fills
// the screen with and without a window manager, the title is UTF-8 whatever the locale, and
// the F12 screenshot holds the whole display area. Every step waits for what it needs to see
// (a window shown, a frame drawn, a file written whole), never for a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/screen_rows.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/whole_page.h"
#include "support/zip_file.h"
#include "tests/tools/png_file.h"
// Last: Xlib's macros (None, Bool, Status, ...) clash with names in the headers above.
#include "support/window_process.h"

namespace tale::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) text += buffer.data();
    pclose(pipe);
  }
  return text;
}

bool isBlack(std::array<int, 3> c) {
  return c[0] + c[1] + c[2] < 30;
}

bool haveXTools() {
  return onPath("Xvfb") && onPath("xdotool");
}

// The first screenshot F12 saved in `folder`, once it is there and whole.
std::optional<screen::Image> waitForScreenshot(const fs::path& folder) {
  std::optional<screen::Image> shot;
  waitUntil([&] {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("tale-") && name.ends_with(".png")) {
        shot = readPngFile(entry.path());
        return shot.has_value();
      }
    }
    return false;
  });
  return shot;
}

// A window manager on `server`, once it has taken the screen.
// openbox on the test's X server, once it has started whole: it names itself on the root window
// early in its start, and a window mapped in the moments after that can be lost, never managed
// and never shown. The command it runs after starting says when it is ready.
struct WindowManager {
  WindowManager(XClient& client, const std::string& display, const fs::path& log)
      : ready(removed(log.parent_path() / "openbox.ready")),
        process("openbox", {"--startup", "touch " + ready.string()}, display, log) {
    running = waitUntil([&] { return client.windowManagerRuns() && fs::exists(ready); });
  }
  static fs::path removed(fs::path file) {
    fs::remove(file);
    return file;
  }
  fs::path ready;
  WindowProcess process;
  bool running = false;
};

// The bounds of the dots of `shot` that are not black.
struct LitBounds {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
LitBounds litBounds(const ScreenShot& shot) {
  LitBounds b;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (isBlack(shot.at(x, y))) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

TEST(WindowXvfb, ShowsTheTitleScreenAndAStoryPageAndEndsWhenClosed) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb and xdotool";
  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  XClient client(server.display());
  ASSERT_TRUE(client.ok());
  TempFolder folder;
  using namespace std::string_literals;
  folder.write("credits", "Window Test\0A. Tester\0Third line\0"s);
  folder.write("banner", "\xF6\x50\x44\x30\x20\xFF"s);  // an ellipse
  // A rectangle from (16, 16) to (80, 64), filled with colour 3.
  folder.write("ROOM.PIC", "\xF5\x10\x10\x40\x30\xF4\x03\x20\x20\xFF"s);
  folder.write("story", "]ROOM[Once upon a time there was a window.\r"s);

  WindowProcess tale(TALE_BINARY,
                     {"--frontend", "window", "--machine", "cga", "--scale", "1", folder.path()},
                     server.display(), folder / "tale.log", {.folder = folder.path()});
  const std::optional<Window> window = client.waitForWindow("Window Test");
  if (!window && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
  ASSERT_TRUE(window) << "no window appeared\n" << tale.log();

  // The bordered 4:3 image (768 x 576) at scale 1.
  EXPECT_EQ(client.size(*window), "768 x 576");

  // The picture (640 x 480) lies within the border, shifted at most a few character clocks
  // sideways; the frame's top edge is one colour from left to right on a row near its top.
  constexpr int left = 64;
  constexpr int top = 48;
  auto frameEdge = [&](const ScreenShot& shot) {
    for (int y = top - 2; y <= top + 4; ++y) {
      const auto colour = shot.at(left + 100, y);
      if (isBlack(colour)) continue;
      bool edge = true;
      for (int x = left + 80; x < left + 560; ++x) edge = edge && shot.at(x, y) == colour;
      if (edge) return true;
    }
    return false;
  };
  // The monitor question is drawn: a key now is taken.
  ASSERT_TRUE(client.waitFor(litDots, showDeadline, window)) << "the question is not drawn";
  tale.press("n", window);  // a composite monitor
  const std::optional<ScreenShot> title = client.waitFor(frameEdge, showDeadline, window);
  ASSERT_TRUE(title) << "no frame at the top of the title screen";
  // The inside of the story's rectangle is still dark on the title screen.
  constexpr int insideX = left + 192;
  constexpr int insideY = top + 96;
  EXPECT_TRUE(isBlack(title->at(insideX, insideY)));

  tale.press("space", window);
  const std::optional<ScreenShot> page =
      client.waitFor([&](const ScreenShot& shot) { return !isBlack(shot.at(insideX, insideY)); },
                     showDeadline, window);
  ASSERT_TRUE(page) << "the filled rectangle is not in the window";
  tale.press("F12", window);  // the window's screenshot, with the picture at its natural size
  const std::optional<screen::Image> natural = waitForScreenshot(folder.path());
  ASSERT_TRUE(natural) << "F12 saved no screenshot";
  EXPECT_EQ(natural->width, 640);
  EXPECT_EQ(natural->height, 480);
  const uint8_t* fill = natural->pixel(192, 96);
  EXPECT_EQ(page->at(insideX, insideY), (std::array<int, 3>{fill[0], fill[1], fill[2]}))
      << "the window and the screenshot differ";

  ASSERT_TRUE(client.askToClose(*window)) << "the window went before it was closed\n" << tale.log();
  EXPECT_EQ(tale.wait(), 0) << "tale still runs after its window was closed\n" << tale.log();
}

// Full screen on a 1920 x 1080 screen covers it, and the picture fills its height (1440 x
// 1080 for the bordered 4:3 image), both under a window manager (openbox) and with none,
// where no one would answer SDL's request.
TEST(WindowXvfb, FullScreenFillsTheScreenWithAndWithoutAWindowManager) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb and xdotool";
  for (bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "openbox" : "no window manager");
    if (manager && !onPath("openbox")) {
      ADD_FAILURE() << "openbox is missing: scripts/setup.sh installs it";
      continue;
    }
    XServer server("1920x1080x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    XClient client(server.display());
    ASSERT_TRUE(client.ok());
    TempFolder folder;
    writeWholePageStory(folder);
    std::optional<WindowManager> openbox;
    if (manager) {
      openbox.emplace(client, server.display(), folder / "openbox.log");
      ASSERT_TRUE(openbox->running) << "openbox did not take the screen";
    }
    WindowProcess tale(TALE_BINARY, {"--frontend", "window", "--fullscreen", folder.path()},
                       server.display(), folder / "tale.log", {.folder = folder.path()});
    const std::optional<Window> window = client.waitForWindow("Whole");
    if (!window && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
    ASSERT_TRUE(window) << "no window appeared\n" << tale.log();
    EXPECT_EQ(client.waitForSize(*window, 1920, 1080), "1920 x 1080");
    ASSERT_TRUE(client.waitFor(litDots, showDeadline, window)) << "the question is not drawn";
    tale.press("n", window);
    // The lit dots' extent on the screen: the title screen's frame spans most of the picture,
    // within the 1440 x 1080 of the 4:3 image. Until the window manager has done its part and
    // tale has drawn again, the screen may show anything: the last screen read is judged.
    LitBounds b;
    std::optional<XClient::Geometry> g;
    client.waitFor(
        [&](const ScreenShot& shot) {
          b = litBounds(shot);
          g = client.geometry(*window);
          return g == XClient::Geometry{0, 0, 1920, 1080} && b.left >= 240 && b.right <= 1680 &&
                 b.right - b.left > 1100 && b.bottom - b.top > 700;
        },
        showDeadline);
    ASSERT_TRUE(g);
    EXPECT_EQ(*g, (XClient::Geometry{0, 0, 1920, 1080}));
    EXPECT_GE(b.left, 240);
    EXPECT_LE(b.right, 1680);
    EXPECT_GT(b.right - b.left, 1100) << "the picture does not fill the screen";
    EXPECT_GT(b.bottom - b.top, 700);
  }
}

// The title, with a character beyond ASCII, reaches X as UTF-8 under the C locale.
TEST(WindowXvfb, TheTitleIsUtf8WhateverTheLocale) {
  if (!haveXTools() || !onPath("xprop")) GTEST_SKIP() << "needs Xvfb, xdotool and xprop";
  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  XClient client(server.display());
  ASSERT_TRUE(client.ok());
  TempFolder folder;
  writeWholePageStory(folder);
  using namespace std::string_literals;
  folder.write("credits", "Caf\x82 Tales\0Me\0Third\0"s);  // code page 437's e acute
  WindowProcess tale(TALE_BINARY, {"--frontend", "window", folder.path()}, server.display(),
                     folder / "tale.log", {.environment = {"LANG=C", "LC_ALL=C"}});
  const std::optional<Window> window = client.waitForWindow("Tales");
  if (!window && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
  ASSERT_TRUE(window) << "no window appeared\n" << tale.log();
  const std::string wanted = "(UTF8_STRING) = \"Caf\u00e9 Tales \u2014 tale\"";
  std::string names;
  waitUntil([&] {
    names = output("DISPLAY=" + server.display() + " LC_ALL=C.UTF-8 xprop -id " +
                   std::to_string(*window) + " _NET_WM_NAME WM_NAME");
    return names.find("_NET_WM_NAME" + wanted) != std::string::npos &&
           names.find("WM_NAME" + wanted) != std::string::npos;
  });
  EXPECT_NE(names.find("_NET_WM_NAME" + wanted), std::string::npos) << names;
  EXPECT_NE(names.find("\nWM_NAME" + wanted), std::string::npos) << names;
}

// A scale larger than the desktop (1024 x 768) is cut to the largest that fits, with a note.
// On a 1920 x 1080 desktop the window opens as large as fits the work area (with the window
// manager's frame, when there is one), at a scale asked for when that fits, else with a note
// that says what it opens at.
TEST(WindowXvfb, TheWindowOpensAsLargeAsFitsTheDesktopAndSaysWhenAScaleDoesNot) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb and xdotool";
  if (!onPath("openbox")) FAIL() << "openbox is missing: scripts/setup.sh installs it";
  struct Case {
    std::vector<std::string> options;
    const char* bare;    // the window's size without a window manager
    const char* framed;  // with openbox, whose frame takes 2 x 25 of the work area
    std::string note;    // with the work area's size as WIDTH x HEIGHT
  };
  const std::string hint = "; --border off would fit scale 2 (1280 x 960)";
  const Case cases[] = {
      {{}, "1440 x 1080", "1406 x 1055", ""},
      {{"--scale", "1"}, "768 x 576", "768 x 576", ""},
      {{"--scale", "2", "--border", "off"}, "1280 x 960", "1280 x 960", ""},
      {{"--scale", "2"},
       "1440 x 1080",
       "1406 x 1055",
       "tale: --scale 2 (1536 x 1152) does not fit the AREA work area; the window opens at SIZE, "
       "the largest that fits" +
           hint + "\n"},
      {{"--scale-mode", "integer"},
       "768 x 576",
       "768 x 576",
       "tale: only scale 1 (768 x 576) fits the AREA work area in whole scales" + hint + "\n"},
  };
  XServer server("1920x1080x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  XClient client(server.display());
  ASSERT_TRUE(client.ok());
  TempFolder folder;
  writeWholePageStory(folder);
  auto replaced = [](std::string text, const std::string& word, const std::string& with) {
    if (size_t at = text.find(word); at != std::string::npos) text.replace(at, word.size(), with);
    return text;
  };
  for (const bool framed : {false, true}) {
    std::optional<WindowManager> openbox;
    if (framed) {
      openbox.emplace(client, server.display(), folder / "openbox.log");
      ASSERT_TRUE(openbox->running) << "openbox did not take the screen";
    }
    for (const Case& c : cases) {
      std::vector<std::string> arguments = {"--frontend", "window"};
      arguments.insert(arguments.end(), c.options.begin(), c.options.end());
      arguments.push_back(folder.path());
      const std::string size = framed ? c.framed : c.bare;
      SCOPED_TRACE((framed ? "openbox, " : "bare, ") + size);
      WindowProcess tale(TALE_BINARY, arguments, server.display(), folder / "errors.txt");
      const std::optional<Window> window = client.waitForWindow("Whole");
      if (!window && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
      ASSERT_TRUE(window) << "no window appeared\n" << tale.log();
      int width = 0;
      int height = 0;
      std::sscanf(size.c_str(), "%d x %d", &width, &height);
      EXPECT_EQ(client.waitForSize(*window, width, height), size);
      ASSERT_TRUE(client.waitFor(litDots, showDeadline, window)) << "nothing is drawn";
      const std::string area = framed ? "1918 x 1055" : "1920 x 1080";
      EXPECT_EQ(tale.log(), replaced(replaced(c.note, "AREA", area), "SIZE", size));
      ASSERT_TRUE(client.askToClose(*window)) << tale.log();
      EXPECT_EQ(tale.wait(), 0) << tale.log();
    }
  }
}

// Started as the desktop's entry starts it (the window asked for, no terminal anywhere), a folder
// that is no story is told in a message box as well as on standard error; closing the box ends
// tale with the refusal's status.
TEST(WindowXvfb, StartedFromTheDesktopANonStoryIsToldInAMessageBox) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb and xdotool";
  if (!onPath("openbox")) FAIL() << "openbox is missing: scripts/setup.sh installs it";
  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  XClient client(server.display());
  ASSERT_TRUE(client.ok());
  TempFolder folder;
  folder.write("notes/readme", "no story here");
  for (const bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "openbox" : "bare");
    std::optional<WindowManager> openbox;
    if (framed) {
      openbox.emplace(client, server.display(), folder / "openbox.log");
      ASSERT_TRUE(openbox->running) << "openbox did not take the screen";
    }
    WindowProcess tale(TALE_BINARY, {"--frontend", "window", (folder / "notes").string()},
                       server.display(), folder / "errors.txt");
    const std::optional<Window> box = client.waitForWindow("tale");
    if (!box && tale.exitStatus() == 2 && tale.log().find("window") != std::string::npos) {
      GTEST_SKIP() << "this tale has no window";
    }
    ASSERT_TRUE(box) << "no message box appeared; tale is " << (tale.running() ? "" : "not ")
                     << "running; the windows shown:\n"
                     << client.shownWindows() << tale.log();
    ASSERT_TRUE(client.waitFor(litDots, showDeadline, box)) << "the box is not drawn";
    EXPECT_TRUE(tale.running()) << "the box did not wait for the reader";
    EXPECT_NE(tale.log().find("is not a story folder"), std::string::npos) << tale.log();
    tale.press("Return", box);
    EXPECT_EQ(tale.wait(), 2) << tale.log();
  }
  // The first termination signal ends the wait for the reader.
  WindowProcess tale(TALE_BINARY, {"--frontend", "window", (folder / "notes").string()},
                     server.display(), folder / "errors.txt");
  ASSERT_TRUE(client.waitForWindow("tale")) << "no message box appeared\n" << tale.log();
  tale.signal(SIGTERM);
  EXPECT_EQ(tale.wait(), 128 + SIGTERM) << tale.log();
  EXPECT_TRUE(waitUntil([&] { return !client.findWindow("tale"); })) << "the box stayed";
}

// Twenty windows started at once all come up and end by the signal sent to them: an X error
// about a window that went away meanwhile (another client's, or one SDL made anew) is no end of
// a reading, and nothing is said of one.
TEST(WindowXvfb, TwentyWindowsStartedAtOnceAllComeUp) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb and xdotool";
  if (!onPath("openbox")) FAIL() << "openbox is missing: scripts/setup.sh installs it";
  XServer server("1920x1080x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  XClient client(server.display());
  ASSERT_TRUE(client.ok());
  TempFolder folder;
  writeWholePageStory(folder);
  for (const bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "openbox" : "bare");
    std::optional<WindowManager> openbox;
    if (framed) {
      openbox.emplace(client, server.display(), folder / "openbox.log");
      ASSERT_TRUE(openbox->running) << "openbox did not take the screen";
    }
    std::vector<std::unique_ptr<WindowProcess>> windows;
    for (int n = 0; n < 20; ++n) {
      windows.push_back(std::make_unique<WindowProcess>(
          TALE_BINARY,
          std::vector<std::string>{"--frontend", "window", "--scale", "1", folder.path()},
          server.display(), folder / ("tale-" + std::to_string(n) + ".log")));
    }
    // Every one of them shows its window.
    EXPECT_TRUE(waitUntil([&] { return client.countWindows("Whole") == 20; }))
        << client.countWindows("Whole") << " windows of 20";
    for (auto& window : windows) window->signal(SIGTERM);
    for (size_t n = 0; n < windows.size(); ++n) {
      EXPECT_EQ(windows[n]->wait(), 128 + SIGTERM) << n << ": " << windows[n]->log();
      EXPECT_EQ(windows[n]->log(), "") << n;
    }
  }
}

// F12 saves the whole display area after the first key has shifted the picture, on every
// display; without the aspect correction the window and the screenshot show each row twice.
TEST(WindowXvfb, TheScreenshotHoldsTheWholeDisplayAreaOnEveryDisplay) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb and xdotool";
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* answer;  // to the monitor question, where it is asked
    bool aspect;
    int shotHeight;
    int windowHeight;
  };
  const Case cases[] = {
      {"composite", {"--machine", "cga"}, "n", true, 480, 576},
      {"rgb", {"--machine", "cga", "--aspect", "off"}, "y", false, 400, 480},
      {"pcjr", {"--machine", "pcjr"}, nullptr, true, 480, 576},
  };
  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  XClient client(server.display());
  ASSERT_TRUE(client.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    writeWholePageStory(folder);
    std::vector<std::string> arguments = {"--frontend", "window", "--scale", "1"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(folder.path());
    WindowProcess tale(TALE_BINARY, arguments, server.display(), folder / "tale.log",
                       {.folder = folder.path()});
    const std::optional<Window> window = client.waitForWindow("Whole");
    if (!window && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
    ASSERT_TRUE(window) << "no window appeared\n" << tale.log();
    EXPECT_EQ(client.size(*window), "768 x " + std::to_string(c.windowHeight));
    ASSERT_TRUE(client.waitFor(litDots, showDeadline, window)) << "nothing is drawn";
    if (c.answer) tale.press(c.answer, window);
    auto title = [&](const ScreenShot& shot) { return titleScreenShown(shot, c.aspect); };
    ASSERT_TRUE(client.waitFor(title, showDeadline, window)) << "no title screen";
    tale.press("space", window);
    auto page = [&](const ScreenShot& shot) { return lastPageShown(shot, c.aspect); };
    ASSERT_TRUE(client.waitFor(page, showDeadline, window)) << "no story page";
    tale.press("F12", window);
    const std::optional<screen::Image> shot = waitForScreenshot(folder.path());
    ASSERT_TRUE(shot) << "F12 saved no screenshot";
    EXPECT_EQ(shot->width, 640);
    EXPECT_EQ(shot->height, c.shotHeight);
    EXPECT_EQ(wholePageProblem(*shot), "");
  }
}

// Asked for a window where there is no display, tale says so at once instead of drawing into
// an invisible window for ever.
TEST(WindowXvfb, NoDisplayEndsAtOnceWithStatusTwo) {
  TempFolder folder;
  writeWholePageStory(folder);
  for (const char* environment :
       {"env -u DISPLAY -u WAYLAND_DISPLAY", "env -u WAYLAND_DISPLAY DISPLAY=:4095"}) {
    SCOPED_TRACE(environment);
    // However slow the machine: a run that waited for a window would take the whole bound.
    std::string text = output(
        std::string(environment) + " ASAN_OPTIONS=detect_leaks=0 timeout 50 '" + TALE_BINARY +
        "' --frontend window " + folder.path().string() + " 2>&1 </dev/null; echo status $?");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_EQ(text.rfind("tale: ", 0), 0u) << text;
    EXPECT_NE(text.find("status 2\n"), std::string::npos) << text;
  }
}

// Under a window manager (openbox): the window resized by it is that size when tale opens it
// again, full screen when it was left in full screen, and back at that size out of it; the
// shelf's window keeps a size of its own in the same file.
TEST(WindowXvfb, TheWindowOpensAtTheSizeAndFullScreenItWasLeftAt) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb and xdotool";
  if (!onPath("openbox")) FAIL() << "openbox is missing: scripts/setup.sh installs it";
  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const std::string& display = server.display();
  XClient client(display);
  ASSERT_TRUE(client.ok());
  TempFolder folder;
  writeWholePageStory(folder);
  TempFolder state;
  WindowManager openbox(client, display, folder / "openbox.log");
  ASSERT_TRUE(openbox.running) << "openbox did not take the screen";
  const WindowProcessOptions keeping = {.environment = {"XDG_STATE_HOME=" + state.path().string()}};
  const std::vector<std::string> read = {"--frontend", "window", folder.path()};
  // The window manager may still be placing a window that has just shown: asked again until
  // the window has the size.
  auto resize = [&](Window window, int width, int height) {
    waitUntil(
        [&] {
          std::system(("DISPLAY=" + display + " xdotool windowsize " + std::to_string(window) +
                       " " + std::to_string(width) + " " + std::to_string(height))
                          .c_str());
          return client.waitForSize(window, width, height, 1s) ==
                 std::to_string(width) + " x " + std::to_string(height);
        },
        showDeadline, 0ms);
    return client.size(window);
  };
  // Each run: the window shown at `opens`; F11 pressed when asked, and the size it then takes.
  auto reading = [&](const std::string& opens, std::optional<std::string> afterF11,
                     std::optional<std::pair<int, int>> resizeTo) {
    WindowProcess tale(TALE_BINARY, read, display, folder / "tale.log", keeping);
    const std::optional<Window> window = client.waitForWindow("Whole");
    ASSERT_TRUE(window) << "no window appeared\n" << tale.log();
    const auto [w, h] = [&] {
      int width = 0;
      int height = 0;
      std::sscanf(opens.c_str(), "%d x %d", &width, &height);
      return std::pair{width, height};
    }();
    EXPECT_EQ(client.waitForSize(*window, w, h), opens);
    if (resizeTo) {
      EXPECT_EQ(resize(*window, resizeTo->first, resizeTo->second),
                std::to_string(resizeTo->first) + " x " + std::to_string(resizeTo->second));
    }
    if (afterF11) {
      ASSERT_TRUE(client.waitFor(litDots, showDeadline, window)) << "nothing is drawn";
      tale.press("F11", window);
      int width = 0;
      int height = 0;
      std::sscanf(afterF11->c_str(), "%d x %d", &width, &height);
      EXPECT_EQ(client.waitForSize(*window, width, height), *afterF11);
    }
    ASSERT_TRUE(client.askToClose(*window)) << tale.log();
    EXPECT_EQ(tale.wait(), 0) << tale.log();
  };
  // As large as fits the 1024 x 768 work area with openbox's frame (1022 x 743).
  reading("990 x 743", std::nullopt, std::pair{900, 700});
  // Full screen was not switched: only the size is kept.
  EXPECT_EQ(state.read("tale/window.conf").find("fullscreen"), std::string::npos)
      << state.read("tale/window.conf");
  EXPECT_NE(state.read("tale/window.conf").find("width = 900\nheight = 700\n"), std::string::npos)
      << state.read("tale/window.conf");
  reading("900 x 700", "1024 x 768", std::nullopt);
  // Not in full screen as it was left: opens so, and leaves it at the size it had before.
  reading("1024 x 768", "900 x 700", std::nullopt);

  // The shelf: two stories, its window resized, and shown at that size the next time.
  TempFolder shelf;
  using namespace std::string_literals;
  for (const std::string name : {"one", "two"}) {
    shelf.write(name + "/credits", name + "\0Writer\0x\0"s);
    shelf.write(name + "/banner", "\xF6\x50\x44\x30\x20\xFF"s);
    shelf.write(name + "/story", "Once.\r");
  }
  for (const char* expected : {"1024 x 720", "800 x 600"}) {
    SCOPED_TRACE(expected);
    WindowProcess tale(TALE_BINARY, {"--frontend", "window", shelf.path()}, display,
                       shelf / "tale.log", keeping);
    const std::optional<Window> window = client.waitForWindow("A shelf of stories");
    ASSERT_TRUE(window) << "no shelf window appeared\n" << tale.log();
    int width = 0;
    int height = 0;
    std::sscanf(expected, "%d x %d", &width, &height);
    EXPECT_EQ(client.waitForSize(*window, width, height), expected);
    ASSERT_EQ(resize(*window, 800, 600), "800 x 600");
    ASSERT_TRUE(client.waitFor(litDots, showDeadline, window)) << "the shelf is not drawn";
    tale.press("Escape", window);
    EXPECT_EQ(tale.wait(), 0) << tale.log();
  }
  EXPECT_NE(state.read("tale/window.conf").find("width = 900\nheight = 700\n"), std::string::npos)
      << state.read("tale/window.conf");
  EXPECT_NE(state.read("tale/window.conf").find("shelf-width = 800\nshelf-height = 600\n"),
            std::string::npos)
      << state.read("tale/window.conf");
}

// A shelf of three story folders and two archives, one of them cut short, in a real window:
// four stories with their banners; one picked and read comes back to the shelf at its end.
TEST(WindowXvfb, ShowsAShelfOfBannersAndComesBackToItAfterAStory) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb and xdotool";
  XServer server("1280x800x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const std::string& display = server.display();
  XClient client(display);
  ASSERT_TRUE(client.ok());
  TempFolder shelf;
  using namespace std::string_literals;
  const std::string banner = "\xF6\x50\x44\x30\x20\xF4\x02\x50\x44\xFF"s;  // a filled ellipse
  for (const char* name : {"alpha", "beta", "gamma"}) {
    shelf.write(std::string(name) + "/credits", std::string(name) + "\0Writer\0x\0"s);
    shelf.write(std::string(name) + "/banner", banner);
    shelf.write(std::string(name) + "/story", "Once.\r");
  }
  writeZip(shelf / "delta.zip", {{"DELTA/CREDITS", "delta\0Writer\0x\0"s},
                                 {"DELTA/BANNER", banner},
                                 {"DELTA/STORY", "Once.\r"}});
  const std::string zip = shelf.read("delta.zip");
  shelf.write("broken.zip", zip.substr(0, 30));

  WindowProcess tale(TALE_BINARY, {"--frontend", "window", shelf.path()}, display,
                     shelf / "tale.log");
  const std::optional<Window> window = client.waitForWindow("A shelf of stories");
  if (!window && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
  ASSERT_TRUE(window) << "no shelf window appeared\n" << tale.log();

  // The picked story's frame, and the banners' filled ellipses: colours that are none of the
  // shelf's own (its background, frames and text), four banners' worth.
  const std::vector<std::array<int, 3>> shelfColours = {
      {24, 26, 38}, {240, 240, 240}, {160, 170, 190}, {255, 210, 80}, {60, 64, 84}};
  int picked = 0;
  int banners = 0;
  // The window shows before it is drawn in.
  client.waitFor(
      [&](const ScreenShot& shot) {
        picked = banners = 0;
        for (int y = 0; y < shot.height; ++y) {
          for (int x = 0; x < shot.width; ++x) {
            const auto c = shot.at(x, y);
            picked += c == shelfColours[3];
            banners += !isBlack(c) &&
                       std::find(shelfColours.begin(), shelfColours.end(), c) == shelfColours.end();
          }
        }
        return picked > 1000 && banners > 4 * 2000;
      },
      showDeadline, window);
  EXPECT_GT(picked, 1000);
  EXPECT_GT(banners, 4 * 2000);
  EXPECT_LT(banners, 5 * 288 * 140);
  // An X server with no GPU gets the window's pixels straight: OpenGL there would be a
  // software rasterizer, tens of megabytes loaded to draw the same.
  const auto openGlIn = [](const std::string& maps) {
    std::string found;
    for (const char* library : {"libGL", "libEGL", "libLLVM", "_dri.so", "libgallium"}) {
      if (maps.find(library) != std::string::npos) found += std::string(library) + " ";
    }
    return found;
  };
  EXPECT_EQ(openGlIn(tale.mappings()), "") << "the shelf loaded OpenGL";

  tale.press("Return", window);
  const std::optional<Window> story = client.waitForWindow("alpha");
  ASSERT_TRUE(story) << "the story's window did not show\n" << client.shownWindows();
  ASSERT_TRUE(client.waitFor(litDots, showDeadline, story)) << "the question is not drawn";
  tale.press("n", story);
  ASSERT_TRUE(client.waitFor([](const ScreenShot& shot) { return titleScreenShown(shot); },
                             showDeadline, story))
      << "no title screen";
  EXPECT_EQ(openGlIn(tale.mappings()), "") << "the story's window loaded OpenGL";
  tale.press("Escape", story);  // on the title screen: the story ends
  const std::optional<Window> back = client.waitForWindow("A shelf of stories");
  ASSERT_TRUE(back) << "the shelf did not come back\n" << client.shownWindows();
  // Its title in UTF-8, as the story's window has it, whatever the locale.
  if (onPath("xprop")) {
    std::string names;
    waitUntil([&] {
      names = output("DISPLAY=" + display + " LC_ALL=C.UTF-8 xprop -id " + std::to_string(*back) +
                     " _NET_WM_NAME");
      return names.find("UTF8_STRING") != std::string::npos;
    });
    EXPECT_NE(names.find("_NET_WM_NAME(UTF8_STRING) = \"A shelf of stories \u2014 tale\""),
              std::string::npos)
        << names;
  }
  ASSERT_TRUE(client.waitFor(litDots, showDeadline, back)) << "the shelf is not drawn";
  tale.press("Escape", back);
  EXPECT_EQ(tale.wait(), 0) << tale.log();
}

}  // namespace
}  // namespace tale::testing
