// The window front end on SDL's dummy video driver: keys sent as SDL events reach the key
// buffer once each, the window's own keys do not, and closing the window ends the run. The
// waits' deadlines are the host contract's.
#include "frontend/window/sdl/window_host.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "frontend/window/sdl/window_state.h"
#include "pc/key_table.h"
#include "support/temp_folder.h"

namespace tale::frontend {
namespace {

using namespace std::chrono_literals;

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    machine.video.setMode(4);
  }
  void TearDown() override { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }

  static void pushKeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  static void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  pc::Machine machine{pc::MachineConfig{}};
  HostSettings settings{.title = "The Story"};
  WindowSettings window{.scale = 2};
  WindowStateFile* state = nullptr;
};

TEST_F(WindowHostTest, EachKeyPressGivesOnePcKey) {
  WindowHost host(machine, settings, window, state);
  // A space comes as a key-down and as text; Enter as a key-down only.
  pushKeyDown(SDLK_SPACE);
  pushText(" ");
  pushKeyDown(SDLK_RETURN);
  pushKeyDown(SDLK_LEFT, KMOD_LCTRL);
  // Alt+X comes as a key-down and as the text "x": one key, Alt+X.
  pushKeyDown(SDLK_x, KMOD_LALT);
  pushText("x");
  host.waitForInput(machine.keys, host.now() + 5s);
  ASSERT_EQ(machine.keys.size(), 4u);
  EXPECT_EQ(machine.keys.read(), pc::keyStrokeFor(pc::SpecialKey::space));
  EXPECT_EQ(machine.keys.read(), pc::keyStrokeFor(pc::SpecialKey::enter));
  EXPECT_EQ(machine.keys.read(), pc::keyStrokeFor(pc::SpecialKey::left, pc::withCtrl));
  EXPECT_EQ(machine.keys.read(), (pc::KeyStroke{0x2D, 0}));
}

// The colour of the window's top left corner, as last presented: through its renderer, or
// from its own pixels where it draws without one.
std::array<int, 3> topLeftColour(const WindowHost& host) {
  SDL_Window* window = SDL_GetWindowFromID(host.windowId());
  uint8_t rgb[4] = {};
  if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
    SDL_Rect corner{1, 1, 1, 1};
    SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_RGB24, rgb, 3);
  } else if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<const uint8_t*>(surface->pixels) + surface->pitch + 4, 4);
    SDL_GetRGB(pixel, surface->format, &rgb[0], &rgb[1], &rgb[2]);
  }
  return {rgb[0], rgb[1], rgb[2]};
}

TEST_F(WindowHostTest, WindowKeysStayWithTheWindow) {
  auto folder =
      std::filesystem::temp_directory_path() / ("tale-window-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  machine.text.setCursorPosition(1, 2);
  machine.text.writeCharacter('H', 3, 1);
  machine.text.setCursorPosition(1, 3);
  machine.text.writeCharacter('i', 3, 1);
  machine.text.setCursorPosition(3, 0);
  machine.text.writeCharacter('!', 3, 1);
  {
    WindowHost host(machine, settings, window, state);
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(host.windowId())), "The Story \u2014 tale");
    host.beginKeyWait(pc::KeyWait::plain);
    const std::array<int, 3> border = topLeftColour(host);
    pushKeyDown(SDLK_F11);
    pushKeyDown(SDLK_RETURN, KMOD_LALT);
    pushKeyDown(SDLK_c, KMOD_LCTRL);
    pushKeyDown(SDLK_F12);
    auto deadline = host.now() + 200ms;
    host.waitForInput(machine.keys, deadline);
    EXPECT_GE(host.now(), deadline);
    EXPECT_TRUE(machine.keys.empty());

    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, "  Hi\n\n!\n")
        << "the page's text without the blank rows above, its last line ended";
    SDL_free(clipboard);

    // Where the screenshot went, in the title and in the note bar over the screen.
    std::string title = SDL_GetWindowTitle(SDL_GetWindowFromID(host.windowId()));
    EXPECT_EQ(title.rfind("Saved " + (folder / "tale-").string(), 0), 0u) << title;
    EXPECT_NE(topLeftColour(host), border) << "no note bar across the window's top";
  }
  int shots = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    EXPECT_EQ(name.size(), std::strlen("tale-YYYYMMDD-HHMMSS.png")) << name;
    EXPECT_EQ(name.rfind("tale-", 0), 0u) << name;
    EXPECT_GT(entry.file_size(), 0u);
    ++shots;
  }
  EXPECT_EQ(shots, 1);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheRunWithStatusZero) {
  WindowHost host(machine, settings, window, state);
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  event.window.windowID = host.windowId();
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  try {
    host.waitForInput(machine.keys, host.now() + 5s);
    FAIL() << "the wait returned";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

TEST_F(WindowHostTest, OneWindowShowsTheNextRunAndANoteOverIt) {
  WindowHost host(machine, settings, window, state);
  auto title = [&] {
    return std::string(SDL_GetWindowTitle(SDL_GetWindowFromID(host.windowId())));
  };
  host.beginKeyWait(pc::KeyWait::plain);
  const std::array<int, 3> border = topLeftColour(host);
  const uint32_t window = host.windowId();

  pc::Machine next{pc::MachineConfig{}};
  next.video.setMode(4);
  host.showMachine(next, "The Next Story");
  host.showNote("story.txt:1:7: error: no such picture");
  EXPECT_EQ(title(), "story.txt:1:7: error: no such picture \u2014 The Next Story \u2014 tale");
  // The keys now go to the next run's machine: the window is the same.
  pushKeyDown(SDLK_RETURN);
  host.waitForInput(next.keys, host.now() + 5s);
  EXPECT_EQ(next.keys.size(), 1u);
  EXPECT_EQ(host.windowId(), window);
  EXPECT_NE(topLeftColour(host), border) << "no note bar across the window's top";

  host.showNote({});
  host.waitForInput(next.keys, host.now() + 10ms);
  EXPECT_EQ(title(), "The Next Story \u2014 tale");
  EXPECT_EQ(topLeftColour(host), border);
}

TEST_F(WindowHostTest, AStoryDroppedOnTheWindowEndsTheRunToBeReadNext) {
  auto pushDrop = [](const std::string& path) {
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = static_cast<char*>(SDL_malloc(path.size() + 1));
    std::memcpy(drop.drop.file, path.c_str(), path.size() + 1);
    ASSERT_EQ(SDL_PushEvent(&drop), 1);
  };
  std::vector<std::filesystem::path> asked;
  settings.opensDropped = [&](const std::filesystem::path& dropped) {
    asked.push_back(dropped);
    return dropped.extension() == ".zip";
  };
  WindowHost host(machine, settings, window, state);
  // What cannot be read is left alone, and the reading goes on.
  pushDrop("/stories/notes.txt");
  auto deadline = host.now() + 100ms;
  host.waitForInput(machine.keys, deadline);
  EXPECT_GE(host.now(), deadline);
  EXPECT_EQ(host.takeDropped(), std::nullopt);

  pushDrop("/stories/owl.zip");
  try {
    host.waitForInput(machine.keys, host.now() + 5s);
    FAIL() << "the wait returned";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(asked, (std::vector<std::filesystem::path>{"/stories/notes.txt", "/stories/owl.zip"}));
  EXPECT_EQ(host.takeDropped(), std::filesystem::path("/stories/owl.zip"));
  EXPECT_EQ(host.takeDropped(), std::nullopt);
}

TEST_F(WindowHostTest, WithoutAWayToOpenThemDropsAreLeftAlone) {
  WindowHost host(machine, settings, window, state);
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.file = static_cast<char*>(SDL_malloc(8));
  std::memcpy(drop.drop.file, "/a.zip", 7);
  ASSERT_EQ(SDL_PushEvent(&drop), 1);
  auto deadline = host.now() + 50ms;
  host.waitForInput(machine.keys, deadline);
  EXPECT_GE(host.now(), deadline);
  EXPECT_EQ(host.takeDropped(), std::nullopt);
}

// The window's size and full screen, kept between windows in the state file.
class WindowStateTest : public WindowHostTest {
 protected:
  WindowStateTest() {
    window.scale.reset();
    state = &stateFile;
  }
  static PixelSize sizeOf(const WindowHost& host) {
    PixelSize size;
    SDL_GetWindowSize(SDL_GetWindowFromID(host.windowId()), &size.width, &size.height);
    return size;
  }
  static bool inFullScreen(const WindowHost& host) {
    return (SDL_GetWindowFlags(SDL_GetWindowFromID(host.windowId())) &
            SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  // Lets the host take the events sent to it.
  void settle(WindowHost& host) { host.waitForInput(machine.keys, host.now() + 50ms); }
  // The window resized as a reader would, and the host told.
  void resizeByHand(WindowHost& host, int width, int height) {
    SDL_SetWindowSize(SDL_GetWindowFromID(host.windowId()), width, height);
    settle(host);
  }

  testing::TempFolder home;
  WindowStateFile stateFile{windowStatePlace(home.path().c_str(), nullptr), nullptr};
};

TEST_F(WindowStateTest, TheNextWindowOpensAsTheLastWasLeft) {
  PixelSize fresh;
  {
    WindowHost host(machine, settings, window, state);
    fresh = sizeOf(host);
    resizeByHand(host, 700, 500);
  }
  // Full screen was not switched: it is not kept.
  EXPECT_EQ(stateFile.load(), (WindowState{PixelSize{700, 500}, std::nullopt, std::nullopt}));
  {
    WindowHost host(machine, settings, window, state);
    EXPECT_EQ(sizeOf(host), (PixelSize{700, 500}));
    pushKeyDown(SDLK_F11);
    settle(host);
    EXPECT_TRUE(inFullScreen(host));
    // Kept at once, not only when the window closes; its size is the one out of full screen.
    EXPECT_EQ(stateFile.load(), (WindowState{PixelSize{700, 500}, true, std::nullopt}));
  }
  EXPECT_EQ(stateFile.load(), (WindowState{PixelSize{700, 500}, true, std::nullopt}));
  {
    WindowHost host(machine, settings, window, state);
    EXPECT_TRUE(inFullScreen(host));
    pushKeyDown(SDLK_F11);
    settle(host);
    EXPECT_FALSE(inFullScreen(host));
    EXPECT_EQ(stateFile.load(), (WindowState{PixelSize{700, 500}, false, std::nullopt}));
  }
  EXPECT_NE(fresh, (PixelSize{700, 500}));
}

TEST_F(WindowStateTest, AScaleOrFullScreenAskedForBeatsTheState) {
  home.write("tale/window.conf", "width = 700\nheight = 500\nfullscreen = on\n");
  window.scale = 1;
  window.fullscreen = false;
  PixelSize atScale1;
  {
    WindowHost host(machine, settings, window, state);
    atScale1 = sizeOf(host);
    EXPECT_FALSE(inFullScreen(host));
  }
  EXPECT_NE(atScale1, (PixelSize{700, 500}));
  // What was asked for is not kept: the reader's own size and full screen stay.
  EXPECT_EQ(stateFile.load(), (WindowState{PixelSize{700, 500}, true, std::nullopt}));
  // A scale asked for alone opens a window at that scale, not full screen as last left.
  window.fullscreen.reset();
  {
    WindowHost host(machine, settings, window, state);
    EXPECT_EQ(sizeOf(host), atScale1);
    EXPECT_FALSE(inFullScreen(host));
  }
  home.write("tale/window.conf", "width = 700\nheight = 500\nfullscreen = off\n");
  window.scale.reset();
  window.fullscreen = true;
  {
    WindowHost host(machine, settings, window, state);
    EXPECT_TRUE(inFullScreen(host));
  }
  EXPECT_EQ(stateFile.load(), (WindowState{PixelSize{700, 500}, false, std::nullopt}));
}

// A size of the reader's own below scale 1 (an accidental drag) is not kept, nor taken from a
// file: the window opens at the size of its own, or at the last size kept.
TEST_F(WindowStateTest, ASizeBelowScaleOneIsNotKept) {
  PixelSize fresh;
  {
    WindowHost host(machine, settings, window, state);
    fresh = sizeOf(host);
    resizeByHand(host, 300, 200);
  }
  EXPECT_EQ(stateFile.load(), WindowState{});
  home.write("tale/window.conf", "width = 700\nheight = 500\n");
  {
    WindowHost host(machine, settings, window, state);
    resizeByHand(host, 300, 200);
  }
  EXPECT_EQ(stateFile.load(), (WindowState{PixelSize{700, 500}, std::nullopt, std::nullopt}));
  home.write("tale/window.conf", "width = 300\nheight = 200\n");
  // A run of its own, which no window before it hands a size.
  WindowStateFile nextRun{windowStatePlace(home.path().c_str(), nullptr), nullptr};
  WindowHost host(machine, settings, window, &nextRun);
  EXPECT_EQ(sizeOf(host), fresh);
}

// The window that closed last in a run (the shelf's) gives the next its size.
TEST_F(WindowStateTest, TheNextWindowOfARunTakesTheLastOnesSize) {
  stateFile.handOn({900, 650});
  {
    WindowHost host(machine, settings, window, state);
    EXPECT_EQ(sizeOf(host), (PixelSize{900, 650}));
    resizeByHand(host, 800, 640);
  }
  EXPECT_EQ(stateFile.handedOn(), (PixelSize{800, 640}));
}

TEST_F(WindowStateTest, AnAbsurdSizeIsFittedToTheDesktop) {
  SDL_DisplayMode desktop{};
  PixelSize fresh;
  {
    WindowHost host(machine, settings, window, state);
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    fresh = sizeOf(host);
  }
  struct Case {
    const char* text;
    PixelSize size;
  };
  const Case cases[] = {
      {"width = 16000\nheight = 16000\n", {desktop.w, desktop.h}},
      {"width = 1\nheight = 1\n", fresh},  // below scale 1: passed over
  };
  for (const Case& c : cases) {
    home.write("tale/window.conf", c.text);
    WindowHost host(machine, settings, window, state);
    EXPECT_EQ(sizeOf(host), c.size) << c.text;
  }
}

TEST_F(WindowHostTest, AStoryWithoutATitleIsTitledTale) {
  settings.title.clear();
  WindowHost host(machine, settings, window, state);
  EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(host.windowId())), "tale");
}

TEST_F(WindowHostTest, NoDisplayIsOneClearError) {
  // SDL's dummy driver draws nowhere: not a display to offer the reader.
  EXPECT_FALSE(WindowHost::displayAvailable());
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "no-such-driver");
  EXPECT_FALSE(WindowHost::displayAvailable());
  try {
    WindowHost host(machine, settings, window, state);
    FAIL() << "a window opened";
  } catch (const std::runtime_error& error) {
    std::string message = error.what();
    EXPECT_EQ(message.rfind("no display", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace tale::frontend
