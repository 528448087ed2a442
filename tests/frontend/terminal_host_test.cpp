/*
 * Runs the terminal host against a pseudo-terminal, with the test playing both the reader and the
 * screen. Typed bytes go in through the terminal and come out as PC keys in the machine's queue;
 * text written to the machine comes back as escape sequences. Signals and Ctrl+C surface as a
 * ProgramExit thrown from waitForInput. Taking the output also clears it, so a test discards the
 * first drawing before it looks at what a later change sends.
 */
#include "frontend/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "frontend/terminal/frame_writer.h"
#include "pc/key_table.h"
#include "support/pseudo_terminal.h"

namespace tale::frontend::terminal {
namespace {

using namespace std::chrono_literals;
using tale::testing::PseudoTerminal;

struct TerminalHostTest : ::testing::Test {
  void SetUp() override {
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals here";
    machine.video.setMode(4);
    write(18, 0, "Once upon a time");
  }
  // Sets the cursor before each character, so the text lands in consecutive columns whether or not
  // writing moves the cursor.
  void write(int row, int column, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      machine.text.setCursorPosition(static_cast<uint8_t>(row), static_cast<uint8_t>(column + i));
      machine.text.writeCharacter(static_cast<uint8_t>(text[i]), 1, 1);
    }
  }
  // Input and output share the one slave descriptor. The 50ms is how long a lone ESC is held back,
  // which LoneEscapeArrivesAfterItsTimeout measures.
  TerminalHostOptions options() const {
    return {pty.slave(), pty.slave(), ColourMode::palette256, 50ms};
  }

  PseudoTerminal pty;
  pc::Machine machine{pc::MachineConfig{}};
  FrontendSettings settings;
};

TEST_F(TerminalHostTest, DrawsTheScreenAndGivesTheTerminalBack) {
  termios before{};
  tcgetattr(pty.slave(), &before);
  {
    // The host lives in a block of its own because its destructor gives the terminal back; the
    // checks after the block need it gone.
    TerminalHost host(machine, settings, options());
    termios raw{};
    tcgetattr(pty.slave(), &raw);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    host.beginKeyWait(pc::KeyWait::plain);
    std::string drawn = pty.take();
    EXPECT_EQ(drawn.rfind(enterScreen, 0), 0u);
    EXPECT_NE(drawn.find("Once upon a time"), std::string::npos);
    EXPECT_NE(drawn.find("\x1b[38;5;"), std::string::npos);  // the 256-colour palette
  }
  EXPECT_NE(pty.take().find(leaveScreen), std::string::npos);
  termios after{};
  tcgetattr(pty.slave(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST_F(TerminalHostTest, TypedBytesBecomePcKeys) {
  TerminalHost host(machine, settings, options());
  // Alt+X is a key of its own, not ESC and x; LF is Ctrl+J, not Enter.
  pty.type("a\x1b[1;5C\r\x1bx\n");
  pc::Clock::time_point deadline = pc::Clock::now() + 2s;
  // One wait may return before all five keys are in, so it is repeated, with the deadline ending
  // the loop if a key never comes.
  while (machine.keys.size() < 5 && pc::Clock::now() < deadline) {
    host.waitForInput(machine.keys, deadline);
  }
  ASSERT_EQ(machine.keys.size(), 5u);
  EXPECT_EQ(machine.keys.read(), *pc::keyStrokeForCharacter('a'));
  EXPECT_EQ(machine.keys.read(), pc::keyStrokeFor(pc::SpecialKey::right, pc::withCtrl));
  EXPECT_EQ(machine.keys.read(), pc::keyStrokeFor(pc::SpecialKey::enter));
  EXPECT_EQ(machine.keys.read(), (pc::KeyStroke{0x2D, 0}));
  EXPECT_EQ(machine.keys.read(), (pc::KeyStroke{0x24, 0x0A}));
}

TEST_F(TerminalHostTest, LoneEscapeArrivesAfterItsTimeout) {
  TerminalHost host(machine, settings, options());
  pty.type("\x1b");
  auto start = pc::Clock::now();
  while (machine.keys.empty() && pc::Clock::now() < start + 2s) {
    host.waitForInput(machine.keys, start + 2s);
  }
  auto waited = pc::Clock::now() - start;
  ASSERT_EQ(machine.keys.size(), 1u);
  EXPECT_EQ(machine.keys.read(), pc::keyStrokeFor(pc::SpecialKey::escape));
  // The lower bound shows that ESC was held for the rest of a sequence; the upper one shows that
  // the timeout released it, not the 2s deadline.
  EXPECT_GE(waited, 50ms);
  EXPECT_LT(waited, 1s);
}

TEST_F(TerminalHostTest, CtrlCEndsTheRunWithStatus130) {
  TerminalHost host(machine, settings, options());
  pty.type("\x03");
  try {
    host.waitForInput(machine.keys, pc::Clock::now() + 2s);
    // Reached only if the wait returns normally; a ProgramExit skips it.
    FAIL() << "no exit";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 130);
  }
}

TEST_F(TerminalHostTest, TerminateAndHangUpEndTheRunWith128PlusTheSignal) {
  for (int signal : {SIGTERM, SIGHUP}) {
    TerminalHost host(machine, settings, options());
    // The host must exist before the signal is raised: by default either signal would end the test
    // process itself. The expected statuses are 128 + 15 = 143 for SIGTERM and 128 + 1 = 129 for
    // SIGHUP.
    std::raise(signal);
    try {
      host.waitForInput(machine.keys, pc::Clock::now() + 2s);
      FAIL() << "no exit";
    } catch (const pc::ProgramExit& exit) {
      EXPECT_EQ(exit.status, 128 + signal);
    }
  }
}

TEST_F(TerminalHostTest, RedrawsOnlyOnChange) {
  TerminalHost host(machine, settings, options());
  host.beginKeyWait(pc::KeyWait::plain);
  pty.take();
  host.waitForInput(machine.keys, pc::Clock::now() + 50ms);
  // Nothing has changed on the machine's screen since the first drawing, so not even a cursor move
  // may be sent.
  EXPECT_EQ(pty.take(), "");

  write(19, 0, "the end");
  host.waitForInput(machine.keys, pc::Clock::now() + 10ms);
  std::string redrawn = pty.take();
  EXPECT_NE(redrawn.find("the end"), std::string::npos) << ::testing::PrintToString(redrawn);
}

TEST_F(TerminalHostTest, ResizeRedrawsAndATinyTerminalGetsANote) {
  TerminalHost host(machine, settings, options());
  host.beginKeyWait(pc::KeyWait::plain);
  pty.take();
  pty.resize(30, 8);
  // Raised by hand, so that the test does not depend on being in the pseudo-terminal's foreground
  // process group, which is where the kernel sends SIGWINCH.
  std::raise(SIGWINCH);
  host.waitForInput(machine.keys, pc::Clock::now() + 50ms);
  std::string note = pty.take();
  EXPECT_NE(note.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(note.find("Too small"), std::string::npos);
  EXPECT_EQ(note.find("Once"), std::string::npos);
  pty.resize(120, 40);
  std::raise(SIGWINCH);
  host.waitForInput(machine.keys, pc::Clock::now() + 50ms);
  EXPECT_NE(pty.take().find("Once upon a time"), std::string::npos);
}

}  // namespace
}  // namespace tale::frontend::terminal
