// The window front end in a real X server: tale runs a small story in Xvfb, keys come through
// the X server as a user's would, and the screen of the server shows the title screen and the
// story page where they belong; closing the window ends tale with status 0. Full screen fills
// the screen with and without a window manager, the title is UTF-8 whatever the locale, and
// the F12 screenshot holds the whole display area.
#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"
#include "support/whole_page.h"
#include "support/x_server.h"
#include "support/zip_file.h"
#include "tests/tools/png_file.h"

// After the test headers: Xlib's macros (None, Bool, ...) would clash with their names.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Waits up to `limit` for the process to end; its exit status, or none if it still runs.
std::optional<int> waitFor(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

// A process that is ended, if it still runs, when this goes.
class Child {
 public:
  // Standard error goes to `errors` when one is named.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        const fs::path& folder, const fs::path& errors = {}) {
    pid_ = fork();
    if (pid_ != 0) return;
    for (const auto& setting : env) putenv(const_cast<char*>(setting.c_str()));
    if (chdir(folder.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (!errors.empty()) {
      int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (file >= 0) dup2(file, STDERR_FILENO);
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  ~Child() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  std::optional<int> wait(std::chrono::milliseconds limit) {
    auto status = waitFor(pid_, limit);
    done_ = status.has_value();
    return status;
  }
  bool running() {
    if (done_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    done_ = true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  std::optional<int> exitStatus() const { return exitStatus_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
  std::optional<int> exitStatus_;
};

using Xvfb = tale::testing::XServer;

std::string output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) text += buffer.data();
    pclose(pipe);
  }
  return text;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  std::array<int, 3> at(int x, int y) const {
    const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
    return {p[0], p[1], p[2]};
  }
};

std::optional<Picture> readPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return std::nullopt;
  return picture;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// The window's place on the screen, from xdotool's shell-style answer.
Geometry geometryOf(const std::string& display, const std::string& window) {
  std::string text = output("DISPLAY=" + display + " xdotool getwindowgeometry --shell " + window);
  Geometry g;
  std::sscanf(text.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &g.x, &g.y, &g.width,
              &g.height);
  return g;
}

// What a window manager sends when the user closes a window: a WM_DELETE_WINDOW message.
// Without a window manager in Xvfb, the test sends it itself, through libX11 loaded here (the
// test binary does not link X11, SDL loads it at run time too).
bool askToClose(const std::string& display, unsigned long window) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto internAtom =
      reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
  auto sendEvent =
      reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
  auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
  bool sent = false;
  if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
    if (Display* connection = openDisplay(display.c_str())) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = internAtom(connection, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] =
          static_cast<long>(internAtom(connection, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      sent = sendEvent(connection, window, False, NoEventMask, &event) != 0;
      flush(connection);
      closeDisplay(connection);
    }
  }
  dlclose(x11);
  return sent;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool isBlack(std::array<int, 3> c) {
  return c[0] + c[1] + c[2] < 30;
}

bool haveXTools() {
  return onPath("Xvfb") && onPath("xdotool") && onPath("import");
}

// The X id of tale's window once it shows, or empty when none came within a few seconds.
std::string findWindow(const std::string& display, Child& tale) {
  std::string window;
  for (auto end = std::chrono::steady_clock::now() + 5s;
       window.empty() && std::chrono::steady_clock::now() < end;) {
    if (!tale.running()) break;
    std::string found =
        output("DISPLAY=" + display + " xdotool search --onlyvisible --name ' tale$' 2>/dev/null");
    window = found.substr(0, found.find('\n'));
    if (window.empty()) std::this_thread::sleep_for(50ms);
  }
  return window;
}

// Types `keys` into the window and gives the window time to draw.
void typeInto(const std::string& display, const std::string& window, const std::string& keys) {
  const std::string x = "DISPLAY=" + display + " ";
  // Without a window manager the keyboard goes to the window under the pointer.
  std::system((x + "xdotool mousemove --window " + window + " 100 100").c_str());
  std::this_thread::sleep_for(200ms);
  std::system((x + "xdotool key " + keys).c_str());
  std::this_thread::sleep_for(800ms);
}

Picture grabScreen(const std::string& display, const fs::path& file) {
  std::system(("DISPLAY=" + display + " import -window root png:" + file.string()).c_str());
  return readPng(file).value_or(Picture{});
}

std::string firstScreenshot(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("tale-", 0) == 0) return entry.path().string();
  }
  return {};
}

TEST(WindowXvfb, ShowsTheTitleScreenAndAStoryPageAndEndsWhenClosed) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
  Xvfb server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const std::string& display = server.display();
  const std::string x = "DISPLAY=" + display + " ";

  fs::path folder = fs::temp_directory_path() / ("tale-window-xvfb-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  using namespace std::string_literals;
  writeFile(folder / "credits", "Window Test\0A. Tester\0Third line\0"s);
  writeFile(folder / "banner", "\xF6\x50\x44\x30\x20\xFF"s);  // an ellipse
  // A rectangle from (16, 16) to (80, 64), filled with colour 3.
  writeFile(folder / "ROOM.PIC", "\xF5\x10\x10\x40\x30\xF4\x03\x20\x20\xFF"s);
  writeFile(folder / "story", "]ROOM[Once upon a time there was a window.\r"s);

  // SDL, X11 and Mesa keep some allocations to the end of the process, which LeakSanitizer
  // would report in a sanitizer build; tale's own leaks are found by the other tests.
  Child tale({TALE_BINARY, "--frontend", "window", "--machine", "cga", folder.string()},
             {"DISPLAY=" + display, "ASAN_OPTIONS=detect_leaks=0"}, folder);

  std::string window = findWindow(display, tale);
  if (window.empty() && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
  ASSERT_FALSE(window.empty()) << "no window appeared";

  // Three quarters of 1024 x 768 hold the bordered 4:3 image (768 x 576) at scale 1.
  Geometry g = geometryOf(display, window);
  EXPECT_EQ(g.width, 768);
  EXPECT_EQ(g.height, 576);

  auto grab = [&](const char* name) {
    fs::path file = folder / name;
    std::system((x + "import -window root png:" + file.string()).c_str());
    auto picture = readPng(file);
    EXPECT_TRUE(picture.has_value()) << "no screenshot of the server";
    return picture.value_or(Picture{});
  };
  auto key = [&](const std::string& keys) {
    std::system((x + "xdotool key " + keys).c_str());
    std::this_thread::sleep_for(600ms);
  };
  // Without a window manager the keyboard goes to the window under the pointer.
  std::system((x + "xdotool mousemove --window " + window + " 100 100").c_str());
  std::this_thread::sleep_for(300ms);

  key("n");  // a composite monitor
  Picture title = grab("title.png");
  ASSERT_GE(title.width, g.x + g.width);
  ASSERT_GE(title.height, g.y + g.height);
  // The picture (640 x 480) lies within the border, shifted at most a few character clocks
  // sideways; the frame's top edge is one colour from left to right on a row near its top.
  const int left = g.x + 64;
  const int top = g.y + 48;
  bool frameEdge = false;
  for (int y = top - 2; y <= top + 4 && !frameEdge; ++y) {
    auto colour = title.at(left + 100, y);
    if (isBlack(colour)) continue;
    frameEdge = true;
    for (int px = left + 80; px < left + 560; ++px) frameEdge &= title.at(px, y) == colour;
  }
  EXPECT_TRUE(frameEdge) << "no frame at the top of the title screen";
  // The inside of the story's rectangle is still dark on the title screen.
  const int insideX = left + 192;
  const int insideY = top + 96;
  EXPECT_TRUE(isBlack(title.at(insideX, insideY)));

  key("space");
  key("F12");  // the window's screenshot, with the picture at its natural size
  Picture page = grab("page.png");
  fs::path shot;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("tale-", 0) == 0) shot = entry.path();
  }
  ASSERT_FALSE(shot.empty()) << "F12 saved no screenshot";
  auto natural = readPng(shot);
  ASSERT_TRUE(natural.has_value());
  EXPECT_EQ(natural->width, 640);
  EXPECT_EQ(natural->height, 480);
  auto fill = natural->at(192, 96);
  EXPECT_FALSE(isBlack(fill));
  EXPECT_EQ(page.at(insideX, insideY), fill) << "the filled rectangle is not in the window";

  ASSERT_TRUE(askToClose(display, std::stoul(window)));
  auto status = tale.wait(3000ms);
  ASSERT_TRUE(status.has_value()) << "tale still runs after its window was closed";
  EXPECT_EQ(*status, 0);
  fs::remove_all(folder);
}

// Full screen on a 1920 x 1080 screen covers it, and the picture fills its height (1440 x
// 1080 for the bordered 4:3 image), both under a window manager (openbox) and with none,
// where no one would answer SDL's request.
TEST(WindowXvfb, FullScreenFillsTheScreenWithAndWithoutAWindowManager) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
  for (bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "openbox" : "no window manager");
    if (manager && !onPath("openbox")) {
      ADD_FAILURE() << "openbox is missing: scripts/setup.sh installs it";
      continue;
    }
    Xvfb server("1920x1080x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    tale::testing::TempFolder folder;
    tale::testing::writeWholePageStory(folder);
    std::optional<Child> openbox;
    if (manager) {
      openbox.emplace(std::vector<std::string>{"openbox"},
                      std::vector<std::string>{"DISPLAY=" + server.display()}, folder.path(),
                      folder / "openbox.log");
      std::this_thread::sleep_for(700ms);
    }
    Child tale({TALE_BINARY, "--frontend", "window", "--fullscreen", folder.path().string()},
               {"DISPLAY=" + server.display(), "ASAN_OPTIONS=detect_leaks=0"}, folder.path());
    std::string window = findWindow(server.display(), tale);
    if (window.empty() && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
    ASSERT_FALSE(window.empty()) << "no window appeared";
    typeInto(server.display(), window, "n");
    Geometry g = geometryOf(server.display(), window);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1920);
    EXPECT_EQ(g.height, 1080);
    Picture screen = grabScreen(server.display(), folder / "screen.png");
    ASSERT_EQ(screen.width, 1920);
    // The lit dots' extent on the screen: the title screen's frame spans most of the picture.
    int left = screen.width;
    int right = -1;
    int top = screen.height;
    int bottom = -1;
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        if (isBlack(screen.at(x, y))) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    EXPECT_GE(left, 240);
    EXPECT_LE(right, 1680);
    EXPECT_GT(right - left, 1100) << "the picture does not fill the screen";
    EXPECT_GT(bottom - top, 700);
  }
}

// The title, with a character beyond ASCII, reaches X as UTF-8 under the C locale.
TEST(WindowXvfb, TheTitleIsUtf8WhateverTheLocale) {
  if (!haveXTools() || !onPath("xprop")) GTEST_SKIP() << "needs Xvfb, xdotool and xprop";
  Xvfb server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  tale::testing::TempFolder folder;
  tale::testing::writeWholePageStory(folder);
  using namespace std::string_literals;
  folder.write("credits", "Caf\x82 Tales\0Me\0Third\0"s);  // code page 437's e acute
  Child tale({TALE_BINARY, "--frontend", "window", folder.path().string()},
             {"DISPLAY=" + server.display(), "LANG=C", "LC_ALL=C", "ASAN_OPTIONS=detect_leaks=0"},
             folder.path());
  std::string window = findWindow(server.display(), tale);
  if (window.empty() && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
  ASSERT_FALSE(window.empty()) << "no window appeared";
  std::string names;
  for (auto end = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(100ms)) {
    names = output("DISPLAY=" + server.display() + " LC_ALL=C.UTF-8 xprop -id " + window +
                   " _NET_WM_NAME WM_NAME");
    if (names.find("UTF8_STRING") != std::string::npos) break;
  }
  EXPECT_NE(names.find("_NET_WM_NAME(UTF8_STRING) = \"Caf\u00e9 Tales \u2014 tale\""),
            std::string::npos)
      << names;
  EXPECT_NE(names.find("WM_NAME(UTF8_STRING) = \"Caf\u00e9 Tales \u2014 tale\""), std::string::npos)
      << names;
}

// A scale larger than the desktop (1024 x 768) is cut to the largest that fits, with a note.
TEST(WindowXvfb, AScaleLargerThanTheDesktopIsCutWithANote) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
  Xvfb server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  tale::testing::TempFolder folder;
  tale::testing::writeWholePageStory(folder);
  Child tale({TALE_BINARY, "--frontend", "window", "--scale", "3", folder.path().string()},
             {"DISPLAY=" + server.display(), "ASAN_OPTIONS=detect_leaks=0"}, folder.path(),
             folder / "errors.txt");
  std::string window = findWindow(server.display(), tale);
  if (window.empty() && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
  ASSERT_FALSE(window.empty()) << "no window appeared";
  Geometry g = geometryOf(server.display(), window);
  EXPECT_EQ(g.width, 768);
  EXPECT_EQ(g.height, 576);
  std::string errors = folder.read("errors.txt");
  EXPECT_EQ(errors,
            "tale: --scale 3 is larger than the 1024 x 768 desktop; the window opens at scale 1\n");
}

// F12 saves the whole display area after the first key has shifted the picture, on every
// display; without the aspect correction the window and the screenshot show each row twice.
TEST(WindowXvfb, TheScreenshotHoldsTheWholeDisplayAreaOnEveryDisplay) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* keys;
    int shotHeight;
    int windowHeight;
  };
  const Case cases[] = {
      {"composite", {"--machine", "cga"}, "n space F12", 480, 576},
      {"rgb", {"--machine", "cga", "--aspect", "off"}, "y space F12", 400, 480},
      {"pcjr", {"--machine", "pcjr"}, "space F12", 480, 576},
  };
  Xvfb server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tale::testing::TempFolder folder;
    tale::testing::writeWholePageStory(folder);
    std::vector<std::string> argv = {TALE_BINARY, "--frontend", "window", "--scale", "1"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back(folder.path().string());
    Child tale(argv, {"DISPLAY=" + server.display(), "ASAN_OPTIONS=detect_leaks=0"}, folder.path());
    std::string window = findWindow(server.display(), tale);
    if (window.empty() && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
    ASSERT_FALSE(window.empty()) << "no window appeared";
    EXPECT_EQ(geometryOf(server.display(), window).height, c.windowHeight);
    typeInto(server.display(), window, c.keys);
    std::string shot = firstScreenshot(folder.path());
    ASSERT_FALSE(shot.empty()) << "F12 saved no screenshot";
    auto picture = tale::testing::readPngFile(shot);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, c.shotHeight);
    EXPECT_EQ(tale::testing::wholePageProblem(*picture), "");
  }
}

// Asked for a window where there is no display, tale says so at once instead of drawing into
// an invisible window for ever.
TEST(WindowXvfb, NoDisplayEndsAtOnceWithStatusTwo) {
  tale::testing::TempFolder folder;
  tale::testing::writeWholePageStory(folder);
  for (const char* environment :
       {"env -u DISPLAY -u WAYLAND_DISPLAY", "env -u WAYLAND_DISPLAY DISPLAY=:4095"}) {
    SCOPED_TRACE(environment);
    auto start = std::chrono::steady_clock::now();
    std::string text = output(std::string(environment) + " ASAN_OPTIONS=detect_leaks=0 '" +
                              TALE_BINARY + "' --frontend window " + folder.path().string() +
                              " 2>&1 </dev/null; echo status $?");
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 1s);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_EQ(text.rfind("tale: ", 0), 0u) << text;
    EXPECT_NE(text.find("status 2\n"), std::string::npos) << text;
  }
}

// Under a window manager (openbox): the window resized by it is that size when tale opens it
// again, full screen when it was left in full screen, and back at that size out of it; the
// shelf's window keeps a size of its own in the same file.
TEST(WindowXvfb, TheWindowOpensAtTheSizeAndFullScreenItWasLeftAt) {
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
  if (!onPath("openbox")) FAIL() << "openbox is missing: scripts/setup.sh installs it";
  Xvfb server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const std::string& display = server.display();
  tale::testing::TempFolder folder;
  tale::testing::writeWholePageStory(folder);
  tale::testing::TempFolder state;
  Child openbox({"openbox"}, {"DISPLAY=" + display}, folder.path(), folder / "openbox.log");
  std::this_thread::sleep_for(700ms);
  const std::vector<std::string> env = {"DISPLAY=" + display, "ASAN_OPTIONS=detect_leaks=0",
                                        "XDG_STATE_HOME=" + state.path().string()};
  const std::vector<std::string> read = {TALE_BINARY, "--frontend", "window",
                                         folder.path().string()};
  auto size = [&](const std::string& window) {
    const Geometry g = geometryOf(display, window);
    return std::to_string(g.width) + " x " + std::to_string(g.height);
  };
  // The window manager may still be placing a window that has just shown: asked again until
  // the window has the size.
  auto resize = [&](const std::string& window, int width, int height) {
    const std::string wanted = std::to_string(width) + " x " + std::to_string(height);
    for (int attempt = 0; attempt < 10 && size(window) != wanted; ++attempt) {
      std::system(("DISPLAY=" + display + " xdotool windowsize " + window + " " +
                   std::to_string(width) + " " + std::to_string(height))
                      .c_str());
      std::this_thread::sleep_for(300ms);
    }
    // Time for tale to take the change before it is asked to close.
    std::this_thread::sleep_for(300ms);
    return size(window);
  };
  auto close = [&](Child& tale, const std::string& window) {
    ASSERT_TRUE(askToClose(display, std::stoul(window)));
    EXPECT_EQ(tale.wait(3000ms), 0) << folder.read("errors.txt");
  };
  {
    Child tale(read, env, folder.path(), folder / "errors.txt");
    std::string window = findWindow(display, tale);
    if (window.empty() && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
    ASSERT_FALSE(window.empty()) << "no window appeared";
    EXPECT_EQ(size(window), "768 x 576");
    ASSERT_EQ(resize(window, 900, 700), "900 x 700");
    close(tale, window);
  }
  EXPECT_NE(state.read("tale/window.conf").find("width = 900\nheight = 700\nfullscreen = off\n"),
            std::string::npos)
      << state.read("tale/window.conf");
  {
    Child tale(read, env, folder.path(), folder / "errors.txt");
    std::string window = findWindow(display, tale);
    ASSERT_FALSE(window.empty()) << "no window appeared";
    EXPECT_EQ(size(window), "900 x 700");
    typeInto(display, window, "F11");
    EXPECT_EQ(size(window), "1024 x 768");
    close(tale, window);
  }
  {
    Child tale(read, env, folder.path(), folder / "errors.txt");
    std::string window = findWindow(display, tale);
    ASSERT_FALSE(window.empty()) << "no window appeared";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(size(window), "1024 x 768") << "not in full screen as it was left";
    typeInto(display, window, "F11");
    EXPECT_EQ(size(window), "900 x 700");
    close(tale, window);
  }

  // The shelf: two stories, its window resized, and shown at that size the next time.
  tale::testing::TempFolder shelf;
  using namespace std::string_literals;
  for (const std::string name : {"one", "two"}) {
    shelf.write(name + "/credits", name + "\0Writer\0x\0"s);
    shelf.write(name + "/banner", "\xF6\x50\x44\x30\x20\xFF"s);
    shelf.write(name + "/story", "Once.\r");
  }
  for (const char* expected : {"1024 x 720", "800 x 600"}) {
    Child tale({TALE_BINARY, "--frontend", "window", shelf.path().string()}, env, shelf.path());
    std::string window = findWindow(display, tale);
    ASSERT_FALSE(window.empty()) << "no shelf window appeared";
    EXPECT_EQ(size(window), expected);
    ASSERT_EQ(resize(window, 800, 600), "800 x 600");
    typeInto(display, window, "Escape");
    EXPECT_EQ(tale.wait(3000ms), 0);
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
  if (!haveXTools()) GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
  Xvfb server("1280x800x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const std::string& display = server.display();
  tale::testing::TempFolder shelf;
  using namespace std::string_literals;
  const std::string banner = "\xF6\x50\x44\x30\x20\xF4\x02\x50\x44\xFF"s;  // a filled ellipse
  for (const char* name : {"alpha", "beta", "gamma"}) {
    shelf.write(std::string(name) + "/credits", std::string(name) + "\0Writer\0x\0"s);
    shelf.write(std::string(name) + "/banner", banner);
    shelf.write(std::string(name) + "/story", "Once.\r");
  }
  tale::testing::writeZip(shelf / "delta.zip", {{"DELTA/CREDITS", "delta\0Writer\0x\0"s},
                                                {"DELTA/BANNER", banner},
                                                {"DELTA/STORY", "Once.\r"}});
  const std::string zip = shelf.read("delta.zip");
  shelf.write("broken.zip", zip.substr(0, 30));

  Child tale({TALE_BINARY, "--frontend", "window", shelf.path().string()},
             {"DISPLAY=" + display, "ASAN_OPTIONS=detect_leaks=0"}, shelf.path());
  std::string window = findWindow(display, tale);
  if (window.empty() && tale.exitStatus() == 2) GTEST_SKIP() << "this tale has no window";
  ASSERT_FALSE(window.empty()) << "no shelf window appeared";

  // The picked story's frame, and the banners' filled ellipses: colours that are none of the
  // shelf's own (its background, frames and text), four banners' worth.
  const std::vector<std::array<int, 3>> shelfColours = {
      {24, 26, 38}, {240, 240, 240}, {160, 170, 190}, {255, 210, 80}, {60, 64, 84}};
  int picked = 0;
  int banners = 0;
  // The window shows before it is drawn in: a few tries.
  for (int attempt = 0; attempt < 20 && picked == 0; ++attempt) {
    std::this_thread::sleep_for(150ms);
    const Picture picture = grabScreen(display, shelf / "shelf.png");
    picked = banners = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const auto c = picture.at(x, y);
        picked += c == shelfColours[3];
        banners += !isBlack(c) &&
                   std::find(shelfColours.begin(), shelfColours.end(), c) == shelfColours.end();
      }
    }
  }
  EXPECT_GT(picked, 1000);
  EXPECT_GT(banners, 4 * 2000);
  EXPECT_LT(banners, 5 * 288 * 140);

  typeInto(display, window, "Return");
  std::string story = findWindow(display, tale);
  ASSERT_FALSE(story.empty());
  EXPECT_NE(output("DISPLAY=" + display + " xdotool getwindowname " + story).find("alpha"),
            std::string::npos);
  typeInto(display, story, "n");
  typeInto(display, story, "Escape");
  typeInto(display, story, "space");
  std::string back = findWindow(display, tale);
  ASSERT_FALSE(back.empty()) << "the shelf did not come back";
  EXPECT_NE(output("DISPLAY=" + display + " xdotool getwindowname " + back).find("shelf"),
            std::string::npos);
  // Its title in UTF-8, as the story's window has it, whatever the locale.
  if (onPath("xprop")) {
    EXPECT_NE(output("DISPLAY=" + display + " LC_ALL=C.UTF-8 xprop -id " + back + " _NET_WM_NAME")
                  .find("_NET_WM_NAME(UTF8_STRING) = \"A shelf of stories \u2014 tale\""),
              std::string::npos);
  }
  typeInto(display, back, "Escape");
  EXPECT_EQ(tale.wait(5000ms), 0);
}

}  // namespace
