// One contract, every host: what the reading program relies on when it waits for keys. Each
// rig makes one front end's host and plays its user (keys pressed before a wait, a key that
// comes later, the end of all keys); the same tests then run the keyboard on top of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "display/keyboard.h"
#include "display/raster.h"
#include "display/textwindow.h"
#include "frontend/headless/headless_host.h"
#include "frontend/terminal/terminal_host.h"
#include "frontend/web/web_host.h"
#include "pc/key_table.h"
#include "pc/machine.h"
#include "support/fake_host.h"
#include "support/fake_page.h"
#include "support/pseudo_terminal.h"
#ifdef TALE_HAVE_WINDOW_MODULE
#include "frontend/window/sdl/window_host.h"
#endif

namespace tale::frontend {
namespace {

using namespace std::chrono_literals;

// A key as each host's user gives it: its --keys name, the bytes a terminal sends, and
// whether a window also sends it as text. A window's key code is the typed byte itself.
struct Press {
  const char* name;
  const char* typed;
  bool text;
  pc::KeyStroke stroke() const { return *pc::keyStrokeForName(name); }
};
constexpr Press keyA{"a", "a", true};
constexpr Press keyEnter{"enter", "\r", false};
constexpr Press keyY{"y", "y", true};

// The headless host: keys from its list, no clock; the list's end ends the run.
class HeadlessRig {
 public:
  static constexpr const char* name = "headless";
  static constexpr bool hasClock = false;
  static constexpr int endStatus = 0;
  explicit HeadlessRig(pc::Machine& machine) : machine_(machine) {}

  void press(const Press& key) { keys_.push_back(key.stroke()); }
  void pressLater(const Press& key, pc::Clock::duration) { press(key); }
  void endKeys() {}
  pc::Host& host() {
    if (!host_) host_.emplace(machine_, script_);
    return *host_;
  }

 private:
  pc::Machine& machine_;
  HeadlessScript script_;
  std::deque<pc::KeyStroke>& keys_ = script_.keys;
  std::optional<HeadlessHost> host_;
};

// The tests' own fake host keeps the same contract on its manual clock.
class FakeRig {
 public:
  static constexpr const char* name = "fake";
  static constexpr bool hasClock = true;
  static constexpr int endStatus = 0;
  explicit FakeRig(pc::Machine&) {}

  void press(const Press& key) { host_.script.push_back({key.stroke(), {}}); }
  void pressLater(const Press& key, pc::Clock::duration delay) {
    host_.script.push_back({key.stroke(), delay});
  }
  // Its clock passes only towards a key to come: one comes much later.
  void stayIdle() { pressLater(keyY, 1h); }
  void endKeys() {}
  pc::Host& host() { return host_; }

 private:
  testing::FakeHost host_;
};

// The terminal host on a pseudo-terminal; a hang-up ends the run.
class TerminalRig {
 public:
  static constexpr const char* name = "terminal";
  static constexpr bool hasClock = true;
  static constexpr int endStatus = 129;  // 128 + SIGHUP
  explicit TerminalRig(pc::Machine& machine)
      : host_(machine, {},
              terminal::TerminalHostOptions{pty_.slave(), pty_.slave(),
                                            terminal::ColourMode::palette256, 50ms}) {}

  void press(const Press& key) { pty_.type(key.typed); }
  void pressLater(const Press& key, pc::Clock::duration delay) {
    later_ = std::jthread([this, key, delay] {
      std::this_thread::sleep_for(delay);
      press(key);
    });
  }
  void stayIdle() {}
  void endKeys() { pty_.hangUp(); }
  pc::Host& host() { return host_; }

 private:
  testing::PseudoTerminal pty_;
  terminal::TerminalHost host_;
  std::jthread later_;  // joined before the terminal goes
};

// The web host on a scripted page with a manual clock; the page going away ends the run.
class WebRig {
 public:
  static constexpr const char* name = "web";
  static constexpr bool hasClock = true;
  static constexpr int endStatus = 0;
  explicit WebRig(pc::Machine& machine) : host_(machine, page_) {}

  void press(const Press& key) { pressLater(key, {}); }
  void pressLater(const Press& key, pc::Clock::duration delay) {
    page_.script.push_back(testing::step(pageKeyOf(key), delay));
  }
  // Its clock passes only towards an event to come: a key comes much later.
  void stayIdle() { pressLater(keyY, 1h); }
  void endKeys() {
    page_.script.push_back(testing::step(testing::kind(web::PageEventKind::closed)));
  }
  pc::Host& host() { return host_; }

 private:
  // A browser names a letter's key by its place and gives the letter itself.
  static web::PageEvent pageKeyOf(const Press& key) {
    if (std::string_view(key.name) == "enter") return testing::key("Enter", "Enter");
    std::string code = "Key" + std::string(1, static_cast<char>(std::toupper(key.typed[0])));
    return {web::PageEventKind::key, {code, key.typed, {}, true}};
  }

  testing::FakePage page_;
  web::WebHost host_;
};

#ifdef TALE_HAVE_WINDOW_MODULE
// The window host on SDL's dummy video driver; closing the window ends the run.
class WindowRig {
 public:
  static constexpr const char* name = "window";
  static constexpr bool hasClock = true;
  static constexpr int endStatus = 0;
  explicit WindowRig(pc::Machine& machine)
      : host_(machine, HostSettings{}, WindowSettings{.scale = 2}) {}

  void press(const Press& key) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.sym = static_cast<SDL_Keycode>(static_cast<unsigned char>(key.typed[0]));
    down.key.keysym.scancode = SDL_GetScancodeFromKey(down.key.keysym.sym);
    SDL_PushEvent(&down);
    if (!key.text) return;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = key.typed[0];
    SDL_PushEvent(&text);
  }
  void pressLater(const Press& key, pc::Clock::duration delay) {
    later_ = std::jthread([this, key, delay] {
      std::this_thread::sleep_for(delay);
      press(key);
    });
  }
  void stayIdle() {}
  void endKeys() {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = host_.windowId();
    SDL_PushEvent(&close);
  }
  pc::Host& host() { return host_; }

 private:
  struct DummyVideo {
    DummyVideo() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }
    ~DummyVideo() { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }
  } video_;
  WindowHost host_;
  std::jthread later_;
};
#endif

// Whether the screen differed from the one before the wait each time the host was asked to
// wait: the blinking cursor drawn (true) or removed (false).
class WatchedHost : public pc::Host {
 public:
  WatchedHost(pc::Host& host, const pc::Machine& machine)
      : host_(host), machine_(machine), before_(screen()) {}

  pc::Clock::time_point now() override { return host_.now(); }
  void beginKeyWait(pc::KeyWait kind) override { host_.beginKeyWait(kind); }
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override {
    cursorShown.push_back(screen() != before_);
    host_.waitForInput(keys, deadline);
  }
  bool screenAsBefore() const { return screen() == before_; }

  std::vector<bool> cursorShown;

 private:
  std::vector<uint8_t> screen() const {
    auto memory = machine_.video.memory();
    return {memory.begin(), memory.end()};
  }

  pc::Host& host_;
  const pc::Machine& machine_;
  std::vector<uint8_t> before_;
};

template <typename Rig>
class HostContract : public ::testing::Test {
 protected:
  HostContract() {
    raster.initDisplay();
    text.setTextWindow(0, 40, 18, 25);
    text.setTextColour();
    text.writeText(std::string_view("Once upon a time"));
  }

  display::Keyboard keyboardOn(pc::Host& host) {
    return display::Keyboard(machine, host, raster, text.window);
  }

  pc::Machine machine{pc::MachineConfig{}};
  display::Raster raster{machine};
  display::TextOutput text{machine.text};
  Rig rig{machine};
};

#ifdef TALE_HAVE_WINDOW_MODULE
using Rigs = ::testing::Types<HeadlessRig, FakeRig, TerminalRig, WebRig, WindowRig>;
#else
using Rigs = ::testing::Types<HeadlessRig, FakeRig, TerminalRig, WebRig>;
#endif
struct RigName {
  template <typename Rig>
  static std::string GetName(int) {
    return Rig::name;
  }
};
TYPED_TEST_SUITE(HostContract, Rigs, RigName);

TYPED_TEST(HostContract, EachPressIsOneKeyInTheOrderPressed) {
  this->rig.press(keyA);
  this->rig.press(keyEnter);
  this->rig.press(keyY);
  display::Keyboard keyboard = this->keyboardOn(this->rig.host());
  EXPECT_EQ(keyboard.waitKey(), 'a');
  EXPECT_EQ(keyboard.waitKey(), display::keyEnter);
  EXPECT_EQ(keyboard.waitKey(), 'y');
  EXPECT_TRUE(this->machine.keys.empty()) << "a key came twice";
}

TYPED_TEST(HostContract, AWaitWithoutAKeyEndsAtItsDeadline) {
  if constexpr (!TypeParam::hasClock) {
    // A host without a clock never sleeps: each wait gives the next key at once.
    this->rig.press(keyA);
    pc::Host& host = this->rig.host();
    host.waitForInput(this->machine.keys, host.now() + 1h);
    EXPECT_EQ(this->machine.keys.read(), keyA.stroke());
  } else {
    this->rig.stayIdle();
    pc::Host& host = this->rig.host();
    for (auto wait : {0ms, 30ms, 120ms}) {
      const auto start = host.now();
      this->machine.video.write(this->machine.video.segment(), 0,
                                0x55);  // a change to show meanwhile
      host.waitForInput(this->machine.keys, start + wait);
      const auto slept = host.now() - start;
      // Not before its deadline, and not long after it, whatever the load on the machine.
      EXPECT_GE(slept, wait);
      EXPECT_LT(slept, wait + 2s);
      EXPECT_TRUE(this->machine.keys.empty());
    }
    const std::clock_t cpuBefore = std::clock();
    host.waitForInput(this->machine.keys, host.now() + 300ms);
    const double cpuSeconds = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuSeconds, 0.05) << "the wait sleeps rather than spins";
  }
}

TYPED_TEST(HostContract, ABlinkingWaitBlinksUntilTheKeyAndLeavesTheScreenAsItWas) {
  this->rig.pressLater(keyA, 700ms);
  WatchedHost watched(this->rig.host(), this->machine);
  display::Keyboard keyboard = this->keyboardOn(watched);
  EXPECT_EQ(keyboard.waitKeyBlinking(), 'a');
  EXPECT_TRUE(watched.screenAsBefore()) << "the cursor is gone";
  ASSERT_FALSE(watched.cursorShown.empty());
  EXPECT_TRUE(watched.cursorShown.front()) << "the wait begins with the cursor drawn";
  if constexpr (TypeParam::hasClock) {
    // 700 ms are more than two halves of the blink: the cursor went and came back.
    EXPECT_NE(std::find(watched.cursorShown.begin(), watched.cursorShown.end(), false),
              watched.cursorShown.end());
  }
}

TYPED_TEST(HostContract, WhenNoKeyCanComeTheRunEndsAndTheCursorIsGone) {
  this->rig.endKeys();
  WatchedHost watched(this->rig.host(), this->machine);
  display::Keyboard keyboard = this->keyboardOn(watched);
  try {
    keyboard.waitKeyBlinking();
    FAIL() << "the wait returned";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.status, TypeParam::endStatus);
  }
  EXPECT_TRUE(watched.screenAsBefore());
}

}  // namespace
}  // namespace tale::frontend
