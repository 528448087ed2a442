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

namespace tale::frontend::terminal {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal whose far side the test plays: it types into the master and collects
// what the host draws, on a thread of its own so that the host's writes never block.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    resize(80, 24);
    reader_ = std::thread([this] {
      char buffer[4096];
      while (!stop_) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, 10) <= 0) continue;
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        std::lock_guard lock(mutex_);
        output_.append(buffer, static_cast<size_t>(n));
      }
    });
  }
  ~PseudoTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }

  bool ok() const { return slave_ >= 0; }
  int slave() const { return slave_; }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // What was drawn since the last call, once the host has been quiet for a moment.
  std::string take() {
    std::string last;
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(20ms);
      std::lock_guard lock(mutex_);
      if ((!output_.empty() || i >= 10) && output_ == last) break;
      last = output_;
    }
    std::lock_guard lock(mutex_);
    std::string out;
    out.swap(output_);
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mutex_;
  std::string output_;
};

struct TerminalHostTest : ::testing::Test {
  void SetUp() override {
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals here";
    machine.video.setMode(4);
    write(18, 0, "Once upon a time");
  }
  void write(int row, int column, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      machine.text.setCursorPosition(static_cast<uint8_t>(row), static_cast<uint8_t>(column + i));
      machine.text.writeCharacter(static_cast<uint8_t>(text[i]), 1, 1);
    }
  }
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
  EXPECT_GE(waited, 50ms);
  EXPECT_LT(waited, 1s);
}

TEST_F(TerminalHostTest, CtrlCEndsTheRunWithStatus130) {
  TerminalHost host(machine, settings, options());
  pty.type("\x03");
  try {
    host.waitForInput(machine.keys, pc::Clock::now() + 2s);
    FAIL() << "no exit";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 130);
  }
}

TEST_F(TerminalHostTest, TerminateAndHangUpEndTheRunWith128PlusTheSignal) {
  for (int signal : {SIGTERM, SIGHUP}) {
    TerminalHost host(machine, settings, options());
    std::raise(signal);
    try {
      host.waitForInput(machine.keys, pc::Clock::now() + 2s);
      FAIL() << "no exit";
    } catch (const pc::ProgramExit& exit) {
      EXPECT_EQ(exit.status, 128 + signal);
    }
  }
}

TEST_F(TerminalHostTest, SleepsUntilTheDeadlineAndRedrawsOnlyOnChange) {
  TerminalHost host(machine, settings, options());
  host.beginKeyWait(pc::KeyWait::plain);
  pty.take();
  std::clock_t cpuBefore = std::clock();
  auto start = pc::Clock::now();
  host.waitForInput(machine.keys, start + 300ms);
  EXPECT_GE(pc::Clock::now() - start, 300ms);
  double cpuSeconds = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
  EXPECT_LT(cpuSeconds, 0.05);
  EXPECT_TRUE(machine.keys.empty());
  EXPECT_EQ(pty.take(), "");

  write(19, 0, "the end");
  host.waitForInput(machine.keys, pc::Clock::now() + 10ms);
  std::string redrawn = pty.take();
  EXPECT_NE(redrawn.find("the end"), std::string::npos) << testing::PrintToString(redrawn);
}

TEST_F(TerminalHostTest, ResizeRedrawsAndATinyTerminalGetsANote) {
  TerminalHost host(machine, settings, options());
  host.beginKeyWait(pc::KeyWait::plain);
  pty.take();
  pty.resize(30, 8);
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
