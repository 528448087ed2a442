/*
 * Drives the keyboard with typed or scripted keys on an emulated machine and checks the key codes,
 * the latch, the horizontal shift of the screen and the blinking cursor. Keys reach it either
 * directly through the machine's key buffer, by Rig::type, or from the fake host's script, which
 * delivers them at set times of a simulated clock. The cursor is judged by comparing whole copies
 * of video memory, so a dot left behind anywhere makes a test fail.
 */
#include "display/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/raster.h"
#include "pc/key_table.h"
#include "support/fake_host.h"

namespace tale::display {
namespace {

constexpr uint8_t syncRegister = pc::crtc::horizontalSyncPosition;

using namespace std::chrono_literals;
using pc::KeyStroke;

KeyStroke key(std::string_view name) {
  return *pc::keyStrokeForName(name);
}

// A fake host that also keeps a copy of video memory at every sleep, and the deadlines given.
class WatchingHost : public testing::FakeHost {
 public:
  WatchingHost(const pc::VideoAdapter& video) : video_(video) {}
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override {
    // Copied before the base class handles the wait, so the copy shows the screen as it stood
    // while the program slept.
    screens.emplace_back(video_.memory().begin(), video_.memory().end());
    // Kept relative to the start of the clock, so that tests can compare plain durations such as
    // 250ms.
    deadlines.push_back(deadline - start);
    FakeHost::waitForInput(keys, deadline);
  }
  std::vector<std::vector<uint8_t>> screens;
  std::vector<pc::Clock::duration> deadlines;

 private:
  const pc::VideoAdapter& video_;
};

struct Rig {
  explicit Rig(pc::MachineKind kind) : machine(pc::MachineConfig{.kind = kind}) {
    raster.initDisplay();
    out.setTextColour();
    out.setTextWindow(0, 40, 18, 25);
  }
  std::vector<uint8_t> screen() const {
    return {machine.video.memory().begin(), machine.video.memory().end()};
  }
  void type(std::initializer_list<KeyStroke> keys) {
    for (auto k : keys) machine.keys.push(k);
  }

  // The order of these members matters: they are built from top to bottom, and the later ones are
  // given references to the earlier ones. The keyboard comes last because it takes the machine,
  // the host, the raster and the text window.
  pc::Machine machine;
  Raster raster{machine};
  TextOutput out{machine.text};
  WatchingHost host{machine.video};
  Keyboard keyboard{machine, host, raster, out.window};
};

// A key with a character gives that character with a zero high byte, as a gives 0x0061; a key
// without one gives its scan code in the high byte, as f1 gives 0x3B00. A fresh Rig for each case
// keeps the latch of one key from passing for the next.
TEST(Keyboard, KeyCodes) {
  struct Case {
    KeyStroke stroke;
    KeyCode code;
  } cases[] = {{key("a"), 0x0061},         {key("Y"), 0x0059},  {key("esc"), 0x001B},
               {key("enter"), 0x000D},     {key("f1"), 0x3B00}, {key("ctrl-right"), 0x7400},
               {key("ctrl-left"), 0x7300}, {key("up"), 0x4800}};
  for (const auto& c : cases) {
    Rig rig(pc::MachineKind::cga);
    rig.type({c.stroke});
    EXPECT_EQ(rig.keyboard.pollKey(), c.code) << int(c.stroke.scanCode);
    EXPECT_EQ(rig.keyboard.latchedKey, c.code);
  }
}

// With the buffer empty, pollKey repeats the last key taken, which is why b comes twice; before
// the first key the latch is 0.
TEST(Keyboard, PollTakesOneKeyAndOtherwiseGivesTheLatch) {
  Rig rig(pc::MachineKind::cga);
  EXPECT_EQ(rig.keyboard.pollKey(), 0);
  rig.type({key("a"), key("b")});
  EXPECT_EQ(rig.keyboard.pollKey(), 'a');
  EXPECT_EQ(rig.machine.keys.size(), 1u);
  EXPECT_EQ(rig.keyboard.pollKey(), 'b');
  EXPECT_EQ(rig.keyboard.pollKey(), 'b');
}

TEST(Keyboard, WaitKeyDropsEmptyKeyPressesAndEmptiesTheLatch) {
  Rig rig(pc::MachineKind::cga);
  // A stroke with neither character nor scan code would give the code 0, the same as no key, so
  // waitKey must go on waiting until x arrives.
  rig.host.script.push_back({KeyStroke{0, 0}, 10ms});
  rig.host.script.push_back({key("x"), 20ms});
  EXPECT_EQ(rig.keyboard.waitKey(), 'x');
  EXPECT_EQ(rig.keyboard.latchedKey, 0);
  EXPECT_EQ(rig.host.waits, std::vector{pc::KeyWait::plain});
  // A plain wait has no deadline of its own: it hands the host the largest time point, unlike the
  // blinking wait, which wakes at each half period.
  EXPECT_EQ(rig.host.deadlines.back(), pc::Clock::time_point::max() - rig.host.start);
  // The script is used up, so the run ends inside this wait and the exception must come out
  // through waitKey.
  EXPECT_THROW(rig.keyboard.waitKey(), pc::ProgramExit);
}

TEST(Keyboard, CtrlArrowsShiftTheScreenWithinItsRange) {
  struct Case {
    const char* key;
    std::vector<uint8_t> positions;
  } cases[] = {{"ctrl-right", {43, 42, 41, 41}}, {"ctrl-left", {45, 46, 47, 47, 47, 47, 47}}};
  for (const auto& c : cases) {
    Rig rig(pc::MachineKind::cga);
    for (uint8_t expected : c.positions) {
      // The position starts at 44 and stays within 41 to 47. For ctrl-right the fourth press
      // expects 41 while the position is already 41, so atEnd is true and the marker 0x99 must
      // survive: a key at the end of the range writes nothing.
      const bool atEnd = expected == rig.keyboard.hsyncPosition;
      // A marker in the register shows whether this key writes it.
      rig.machine.video.out(pc::port::crtcIndex, syncRegister);
      rig.machine.video.out(pc::port::crtcData, 0x99);
      rig.type({key(c.key)});
      EXPECT_EQ(rig.keyboard.waitKey(), c.key[5] == 'r' ? keyCtrlRight : keyCtrlLeft);
      EXPECT_EQ(rig.keyboard.hsyncPosition, expected);
      EXPECT_EQ(rig.machine.video.crtc(syncRegister), atEnd ? 0x99 : expected) << c.key;
    }
  }
}

TEST(Keyboard, EveryKeyOnACgaWritesTheSyncPosition) {
  Rig rig(pc::MachineKind::cga);
  ASSERT_EQ(rig.machine.video.crtc(syncRegister), 45);
  rig.type({key("a")});
  EXPECT_EQ(rig.keyboard.waitKey(), 'a');
  // The mode set left 45 in the register while the keyboard's own position starts at 44, so even
  // an ordinary first key changes the register.
  EXPECT_EQ(rig.machine.video.crtc(syncRegister), 44);
  EXPECT_EQ(rig.machine.video.crtcIndex(), syncRegister);
}

TEST(Keyboard, PcjrWritesNoPortAndCtrlArrowsAreOrdinaryKeys) {
  Rig rig(pc::MachineKind::pcjr);
  const uint8_t before = rig.machine.video.crtc(syncRegister);
  const uint64_t generation = rig.machine.video.generation();
  rig.type({key("ctrl-left"), key("ctrl-right"), key("a")});
  EXPECT_EQ(rig.keyboard.waitKey(), keyCtrlLeft);
  EXPECT_EQ(rig.keyboard.waitKey(), keyCtrlRight);
  EXPECT_EQ(rig.keyboard.waitKey(), 'a');
  EXPECT_EQ(rig.keyboard.hsyncPosition, 44);
  EXPECT_EQ(rig.machine.video.crtc(syncRegister), before);
  EXPECT_EQ(rig.machine.video.generation(), generation);
}

// The bytes that differ between two copies of video memory.
std::vector<size_t> changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<size_t> at;
  // Both copies must have the same size, as b is read at the indices of a.
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) at.push_back(i);
  }
  return at;
}

TEST(Keyboard, CursorUnderlinesTheBottomDotRowOfItsCell) {
  struct Case {
    pc::MachineKind kind;
    uint16_t polls;
    std::vector<size_t> bytes;  // logical x 152..155, logical row 15
  } cases[] = {{pc::MachineKind::cga, 2000, {0x2000 + 7 * 80 + 76, 0x2000 + 7 * 80 + 77}},
               {pc::MachineKind::pcjr,
                1000,
                {0x6000 + 3 * 160 + 152, 0x6000 + 3 * 160 + 153, 0x6000 + 3 * 160 + 154,
                 0x6000 + 3 * 160 + 155}}};
  for (const auto& c : cases) {
    Rig rig(c.kind);
    rig.out.setTextWindow(0, 40, 0, 25);
    rig.out.setTextCursor(38, 1);
    const auto blank = rig.screen();
    EXPECT_EQ(rig.keyboard.toggleCursor(), c.polls);
    const auto drawn = rig.screen();
    EXPECT_EQ(changed(blank, drawn), c.bytes);
    for (size_t at : c.bytes) EXPECT_EQ(drawn[at], 0xFF);
  }
}

TEST(Keyboard, CursorTwiceRestoresTheCellWithItsText) {
  for (auto kind : {pc::MachineKind::cga, pc::MachineKind::pcjr}) {
    Rig rig(kind);
    rig.out.setTextWindow(3, 20, 18, 25);
    rig.out.writeText("gyp_");  // letters and a sign that reach the cell's bottom row
    // Column 2 counts from the window's left edge, so this is screen column 3 + 2 = 5, where the p
    // stands; the row counts from the top of the screen.
    rig.out.setTextCursor(2, 18);
    const auto before = rig.screen();
    rig.keyboard.toggleCursor();
    EXPECT_NE(rig.screen(), before);
    rig.keyboard.toggleCursor();
    EXPECT_EQ(rig.screen(), before);
  }
}

TEST(Keyboard, CursorOffTheScreenIsNotDrawn) {
  struct Case {
    // Off to the right at 0 + 40 = 40 and 30 + 15 = 45, below at row 25, and off both ways at
    // column 255, row 200. The last case, 250 + 10 = 260, keeps its low byte 4 and is visible.
    uint16_t left, column, row;
  } cases[] = {{0, 40, 5}, {30, 15, 5}, {0, 0, 25}, {0, 255, 200}, {250, 10, 24}};
  for (const auto& c : cases) {
    Rig rig(pc::MachineKind::cga);
    rig.out.setTextWindow(c.left, 40, 0, 25);
    rig.out.setTextCursor(c.column, c.row);
    const auto before = rig.screen();
    // The poll count comes back even when nothing is drawn, so the blink keeps its pace with the
    // cursor off the screen.
    EXPECT_EQ(rig.keyboard.toggleCursor(), 2000);
    // Column 250 + 10 wraps to screen column 4, which is drawn.
    EXPECT_EQ(rig.screen() == before, c.left != 250) << c.left << " " << c.column;
  }
}

TEST(Keyboard, BlinkingWaitReturnsAWaitingKeyAtOnceWithTheCellUnchanged) {
  Rig rig(pc::MachineKind::cga);
  rig.out.writeText("Hello");
  const auto before = rig.screen();
  rig.type({key("enter")});
  EXPECT_EQ(rig.keyboard.waitKeyBlinking(), keyEnter);
  EXPECT_EQ(rig.screen(), before);
  EXPECT_EQ(rig.keyboard.latchedKey, 0);
  EXPECT_EQ(rig.host.waits, std::vector{pc::KeyWait::blinking});
  EXPECT_EQ(rig.host.sleeps, 0u);
}

TEST(Keyboard, KeyInTheVisibleHalfRemovesTheCursorBeforeReturning) {
  for (auto kind : {pc::MachineKind::cga, pc::MachineKind::pcjr}) {
    Rig rig(kind);
    rig.out.writeText("Ready_");
    const auto before = rig.screen();
    std::vector<uint8_t> atBegin;
    rig.host.onWait = [&](size_t, pc::KeyWait) { atBegin = rig.screen(); };
    // 100ms falls inside the first half period of 250ms, while the cursor is showing, so the wait
    // has to draw it away again before it returns.
    rig.host.script.push_back({key("y"), 100ms});
    EXPECT_EQ(rig.keyboard.waitKeyBlinking(), 'y');
    EXPECT_EQ(atBegin, before);  // the host sees the screen before the cursor is drawn
    ASSERT_EQ(rig.host.screens.size(), 1u);
    EXPECT_NE(rig.host.screens[0], before);  // the cursor showed while waiting
    EXPECT_EQ(rig.host.deadlines[0], Keyboard::blinkHalfPeriod);
    EXPECT_EQ(rig.screen(), before);
    EXPECT_EQ(rig.host.time - rig.host.start, 100ms);
  }
}

TEST(Keyboard, BlinkFollowsTheClockUntilAKeyComes) {
  Rig rig(pc::MachineKind::cga);
  const auto before = rig.screen();
  // The halves end at 250, 500 and 750ms, so a key at 600ms arrives in the third one, when the
  // cursor is showing again. That makes three sleeps: cursor, no cursor, cursor.
  rig.host.script.push_back({key("q"), 600ms});
  EXPECT_EQ(rig.keyboard.waitKeyBlinking(), 'q');
  EXPECT_EQ(rig.host.deadlines, (std::vector<pc::Clock::duration>{250ms, 500ms, 750ms}));
  ASSERT_EQ(rig.host.screens.size(), 3u);
  EXPECT_NE(rig.host.screens[0], before);
  EXPECT_EQ(rig.host.screens[1], before);  // the dark half
  EXPECT_NE(rig.host.screens[2], before);
  EXPECT_EQ(rig.screen(), before);
}

TEST(Keyboard, RunEndingDuringTheBlinkingWaitLeavesNoCursor) {
  Rig rig(pc::MachineKind::cga);
  const auto before = rig.screen();
  // No key is scripted, so the wait ends by an exception while the cursor is drawn; it must be
  // removed on that way out too.
  EXPECT_THROW(rig.keyboard.waitKeyBlinking(), pc::ProgramExit);
  EXPECT_EQ(rig.screen(), before);
}

}  // namespace
}  // namespace tale::display
