/*
 * Runs TerminalHost on a pseudo-terminal, with the test playing both the person and the terminal
 * at the other end. A test changes the machine's screen, lets the host draw through beginKeyWait
 * or waitForInput, and looks at the bytes that pty.take() hands over. Output adds up between
 * takes, so tests take the first full drawing away before they look at what a later step draws.
 * Signals are raised in the test's own process, except for the deadly ones, which a forked child
 * takes. Whether the terminal was given back shows in its termios settings and in the leaveScreen
 * sequence.
 */
#include "frontend/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "frontend/terminal/frame_writer.h"
#include "frontend/terminal/terminal_grid.h"
#include "frontend/terminal/terminal_replies.h"
#include "pc/key_table.h"
#include "support/pseudo_terminal.h"

namespace tale::frontend::terminal {
namespace {

using namespace std::chrono_literals;
using tale::testing::PseudoTerminal;

// Tests make their host as a local variable, so it is gone before the pseudo-terminal and the
// machine that it works on.
struct TerminalHostTest : ::testing::Test {
  void SetUp() override {
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals here";
    machine.video.setMode(4);
    // The picture area is 136 dot rows high, 17 text rows of 8, so row 18 lies below it and stays
    // text even when the picture is sent as an image.
    write(18, 0, "Once upon a time");
  }
  void write(int row, int column, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      machine.text.setCursorPosition(static_cast<uint8_t>(row), static_cast<uint8_t>(column + i));
      machine.text.writeCharacter(static_cast<uint8_t>(text[i]), 1, 1);
    }
  }
  // The colour mode is fixed so that the output does not depend on the environment of the test
  // run. The 50 ms are how long a lone ESC is held back.
  TerminalHostOptions options() const {
    return {pty.slave(), pty.slave(), ColourMode::palette256, 50ms};
  }

  PseudoTerminal pty;
  pc::Machine machine{pc::MachineConfig{}};
  HostSettings settings;
};

TEST_F(TerminalHostTest, DrawsTheScreenAndGivesTheTerminalBack) {
  termios before{};
  tcgetattr(pty.slave(), &before);
  {
    // The host lives in a block of its own, so that its destructor has run by the time the
    // settings are compared below.
    TerminalHost host(machine, settings, options());
    termios raw{};
    tcgetattr(pty.slave(), &raw);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    host.beginKeyWait(pc::KeyWait::plain);
    std::string drawn = pty.take();
    // rfind from position 0 asks whether the output starts with the sequence: the screen has to be
    // entered before anything is drawn on it.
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
  pc::Clock::time_point deadline = pc::Clock::now() + 30s;
  // One wait may return before the five keys are in, so it is repeated; the deadline keeps a lost
  // key from hanging the test.
  while (machine.keys.size() < 5 && pc::Clock::now() < deadline) {
    host.waitForInput(machine.keys, deadline);
  }
  ASSERT_EQ(machine.keys.size(), 5u);
  EXPECT_EQ(machine.keys.read(), *pc::keyStrokeForCharacter('a'));
  EXPECT_EQ(machine.keys.read(), pc::keyStrokeFor(pc::SpecialKey::right, pc::withCtrl));
  EXPECT_EQ(machine.keys.read(), pc::keyStrokeFor(pc::SpecialKey::enter));
  // A stroke is a scan code and a character. Alt+X has no character, hence the 0, while Ctrl+J
  // carries 0x0A with the scan code of J.
  EXPECT_EQ(machine.keys.read(), (pc::KeyStroke{0x2D, 0}));
  EXPECT_EQ(machine.keys.read(), (pc::KeyStroke{0x24, 0x0A}));
}

TEST_F(TerminalHostTest, LoneEscapeArrivesAfterItsTimeout) {
  TerminalHost host(machine, settings, options());
  // ESC may be the start of a longer sequence, such as that of an arrow key, so the host can tell
  // that it was the key itself only when nothing has followed for a while.
  pty.type("\x1b");
  auto start = pc::Clock::now();
  while (machine.keys.empty() && pc::Clock::now() < start + 30s) {
    host.waitForInput(machine.keys, start + 30s);
  }
  auto waited = pc::Clock::now() - start;
  ASSERT_EQ(machine.keys.size(), 1u);
  EXPECT_EQ(machine.keys.read(), pc::keyStrokeFor(pc::SpecialKey::escape));
  // Not before its timeout; and not held until the wait's end, however loaded the machine.
  EXPECT_GE(waited, 50ms);
  EXPECT_LT(waited, 20s);
}

TEST_F(TerminalHostTest, CtrlCEndsTheRunWithStatus130) {
  TerminalHost host(machine, settings, options());
  // With ISIG off the terminal raises no SIGINT for Ctrl+C. The host gets the plain byte 3 and has
  // to end the run itself, with the status a shell gives for SIGINT: 128 + 2.
  pty.type("\x03");
  try {
    host.waitForInput(machine.keys, pc::Clock::now() + 30s);
    FAIL() << "no exit";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 130);
  }
}

TEST_F(TerminalHostTest, InterruptQuitTerminateAndHangUpEndTheRunWith128PlusTheSignal) {
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    TerminalHost host(machine, settings, options());
    // The host's handler must be in place by now, or the signal's default action would end the
    // test program. The handler has run when raise returns, so the wait that follows finds the
    // signal noted: SIGTERM, 15, gives status 143.
    std::raise(signal);
    try {
      host.waitForInput(machine.keys, pc::Clock::now() + 30s);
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
  // Nothing has changed since the drawing that was just taken, so this wait must write no byte at
  // all.
  host.waitForInput(machine.keys, pc::Clock::now() + 50ms);
  EXPECT_EQ(pty.take(), "");

  write(19, 0, "the end");
  host.waitForInput(machine.keys, pc::Clock::now() + 10ms);
  std::string redrawn = pty.take();
  EXPECT_NE(redrawn.find("the end"), std::string::npos) << ::testing::PrintToString(redrawn);
}

TEST_F(TerminalHostTest, TheNextRunAndANoteAreDrawnOnTheSameTerminalScreen) {
  TerminalHost host(machine, settings, options());
  host.beginKeyWait(pc::KeyWait::plain);
  pty.take();
  pc::Machine next{pc::MachineConfig{}};
  next.video.setMode(4);
  next.text.setCursorPosition(18, 0);
  next.text.writeCharacter('Z', 1, 1);
  // From here the host draws the new machine: "Once", which stands on the first one alone, must
  // not turn up again.
  host.showMachine(next, "Next");
  host.showNote("story.txt:1:7: error: no such picture");
  host.beginKeyWait(pc::KeyWait::plain);
  std::string drawn = pty.take();
  // The terminal is not given back and taken again between the runs.
  EXPECT_EQ(drawn.find(leaveScreen), std::string::npos);
  EXPECT_EQ(drawn.find(enterScreen), std::string::npos);
  EXPECT_EQ(drawn.find("Once"), std::string::npos);
  EXPECT_NE(drawn.find('Z'), std::string::npos);
  // The note starts at the top left corner in reverse video (SGR 7), after a reset that drops the
  // colours of the cells drawn before it.
  const size_t note = drawn.find("\x1b[1;1H\x1b[0;7mstory.txt:1:7: error: no such picture");
  EXPECT_NE(note, std::string::npos) << ::testing::PrintToString(drawn);

  // The note goes when it is cleared, and with it every trace of it.
  host.showNote({});
  // The wait is on the keys of the new machine, the one the host shows now.
  host.waitForInput(next.keys, pc::Clock::now() + 10ms);
  drawn = pty.take();
  EXPECT_NE(drawn.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(drawn.find("story.txt"), std::string::npos);
}

TEST(TerminalNoteLine, IsCutToTheTerminalAndShowsOnlyWhatItCan) {
  struct Case {
    std::string note;
    bool utf8;
    std::string shown;
  };
  // The line is ten columns wide. Length counts characters, not bytes: eleven é are 22 bytes and
  // are cut to ten é, and shorter notes are filled with blanks so that the bar spans the line.
  // Control codes and broken UTF-8 become "?" byte by byte. With its ESC replaced, "[2J" is plain
  // text and cannot clear the screen.
  const Case cases[] = {
      {"abc", true, "abc       "},
      {"0123456789ABC", true, "0123456789"},
      {"Caf\u00e9 \u2014 x", true, "Caf\u00e9 \u2014 x  "},
      {"Caf\u00e9 \u2014 x", false, "Caf? ? x  "},
      {"a\rb\x1b[2Jc", true, "a?b?[2Jc  "},
      {"\xC3(\xA9z", true, "?(?z      "},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", true,
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendNoteLine(out, {10, 24}, c.note, c.utf8);
    EXPECT_EQ(out, "\x1b[1;1H\x1b[0;7m" + c.shown + "\x1b[0m") << ::testing::PrintToString(c.note);
  }
}

TEST_F(TerminalHostTest, ResizeRedrawsAndATinyTerminalGetsANote) {
  TerminalHost host(machine, settings, options());
  host.beginKeyWait(pc::KeyWait::plain);
  pty.take();
  pty.resize(30, 8);
  // The kernel sends SIGWINCH to the foreground processes of the session that the terminal
  // controls, which this process need not belong to, so the test raises it by hand.
  std::raise(SIGWINCH);
  host.waitForInput(machine.keys, pc::Clock::now() + 50ms);
  std::string note = pty.take();
  // The old drawing was laid out for another size, so the screen is cleared before the note is
  // written; none of the story text may be left.
  EXPECT_NE(note.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(note.find("Too small"), std::string::npos);
  EXPECT_EQ(note.find("Once"), std::string::npos);
  pty.resize(120, 40);
  std::raise(SIGWINCH);
  host.waitForInput(machine.keys, pc::Clock::now() + 50ms);
  EXPECT_NE(pty.take().find("Once upon a time"), std::string::npos);
}

TEST_F(TerminalHostTest, EveryCellOfTheTerminalIsPaintedInTheDisplaysColours) {
  // Mode 4 on the RGB monitor: its background colour is also the border's.
  machine.video.setColours(0, 1);
  for (auto [columns, rows] : {std::pair{80, 24}, {132, 43}, {40, 30}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    // The size is set before the host is made, so the first drawing already has it and no signal
    // is needed.
    pty.resize(columns, rows);
    TerminalHost host(machine, settings, options());
    host.beginKeyWait(pc::KeyWait::plain);
    TerminalGrid grid(columns, rows);
    // The grid keeps a colour as its SGR parameters with a semicolon after each, so the border's
    // blue, palette colour 19, reads "48;5;19;" below.
    grid.feed(pty.take());
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const TerminalGrid::Cell& cell = grid.at(column, row);
        // An assertion, so that the first bare cell ends the test: 132 x 43 cells could otherwise
        // report 5,676 failures.
        ASSERT_TRUE(cell.written && !cell.background.empty())
            << "cell " << column << "," << row << " keeps the terminal's own background";
      }
    }
    // Beside and below the picture: the border's blue.
    EXPECT_EQ(grid.at(0, 0).background,
              "48;5;" + std::to_string(nearestPaletteColour({0, 0, 0xAA})) + ";");
  }
}

TEST_F(TerminalHostTest, AskedForPixelsThePictureIsAnImageAndTheTextStaysText) {
  TerminalHostOptions chosen = options();
  chosen.graphics = GraphicsChoice::pixels;
  TerminalHost host(machine, settings, chosen);
  // The question goes out while the host is being made. Nobody answers it here, and the picture
  // still comes as a sixel image because pixels were asked for outright.
  std::string asked = pty.take();
  EXPECT_NE(asked.find("\x1b[c"), std::string::npos) << "the terminal was not asked";
  host.beginKeyWait(pc::KeyWait::plain);
  std::string drawn = pty.take();
  size_t image = drawn.find("\x1bP0;1;0q");
  ASSERT_NE(image, std::string::npos) << "no sixel image";
  EXPECT_NE(drawn.find("\x1b\\", image), std::string::npos);
  EXPECT_NE(drawn.find("Once upon a time"), std::string::npos);

  // New text below the picture leaves the image as it stands; a new picture sends it again.
  write(19, 0, "the end");
  host.waitForInput(machine.keys, pc::Clock::now() + 10ms);
  std::string text = pty.take();
  EXPECT_NE(text.find("the end"), std::string::npos);
  EXPECT_EQ(text.find("\x1bP"), std::string::npos) << "the same image sent again";
  // Offset 0 is the top left of the picture: the byte sets its first four dots, two bits each, to
  // colour 3. That small change is enough to make the image out of date.
  machine.video.write(machine.video.layout().segment, 0, 0xFF);
  host.waitForInput(machine.keys, pc::Clock::now() + 10ms);
  EXPECT_NE(pty.take().find("\x1bP0;1;0q"), std::string::npos) << "the new picture not sent";
}

// The width and height of the first sixel image in `drawn`, from its raster attributes.
std::pair<int, int> sixelSize(const std::string& drawn) {
  // After the 1:1 dot shape, the raster attributes give width and height.
  const std::string head = "\x1bP0;1;0q\"1;1;";
  const size_t at = drawn.find(head);
  if (at == std::string::npos) return {0, 0};
  size_t end = 0;
  const std::string rest = drawn.substr(at + head.size());
  // stoi stops at the semicolon and leaves its place in end: for "640;272" the width is 640, end
  // is 3 and the height is read from position 4. Without an image the size is 0 x 0, which the
  // caller's height check refuses.
  const int width = std::stoi(rest, &end);
  return {width, std::stoi(rest.substr(end + 1))};
}

// A terminal that draws sixel images no larger than it says gets a picture that fits: at 200 x
// 50 cells of 8 x 16 pixels it would be 1,312 pixels wide, which xterm drops whole. One that
// does not say gets the picture as large as its cells. Keys typed among the answers are kept.
TEST_F(TerminalHostTest, ThePictureFitsTheLargestSixelImageTheTerminalDraws) {
  struct Case {
    std::string geometryAnswer;
    int widest;
  } cases[] = {
      {"\x1b[?2;0;1000;1000S", 1000},
      {"\x1b[?2;0;640;480S", 640},
      {"", 1312},  // a terminal that does not know the question
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widest);
    PseudoTerminal terminal;
    terminal.resize(200, 50);
    // Answers as xterm as a VT340 does, each question as it comes.
    std::atomic<bool> done{false};
    // The host's constructor waits for the answers, so they have to come from another thread while
    // this one is inside it.
    std::thread answering([&] {
      std::string asked;
      size_t handled = 0;
      while (!done) {
        // What was read is added up, because a question may arrive in two pieces.
        asked += terminal.take();
        // handled stands just past the last question answered, so the search does not find the
        // same one twice.
        for (size_t at; (at = asked.find("\x1b[c", handled)) != std::string::npos;) {
          // The largest size is reported only if it was asked for before the device attributes.
          // The "k" in front is the key typed among the answers. The attributes come last, so
          // their answer also ends the wait for a terminal that stays silent about the size.
          if (asked.find(sixelGeometryQuery, handled) < at) terminal.type("k" + c.geometryAnswer);
          terminal.type("\x1b[?63;1;2;4;6;9;15;16;22;28c");
          handled = at + 3;
        }
        std::this_thread::sleep_for(5ms);
      }
    });
    TerminalHostOptions chosen{terminal.slave(), terminal.slave(), ColourMode::palette256, 50ms};
    chosen.graphics = GraphicsChoice::automatic;
    // Time enough for the answers on a loaded machine: they end the wait when they come.
    chosen.replyTimeout = 60s;
    std::string drawn;
    {
      TerminalHost host(machine, settings, chosen);
      // The thread takes the terminal's output as well, so it has to be stopped and joined before
      // the host draws, or it would swallow part of the image.
      done = true;
      answering.join();
      host.waitForInput(machine.keys, pc::Clock::now() + 10ms);
      drawn = terminal.take();
    }
    const auto [width, height] = sixelSize(drawn);
    EXPECT_EQ(width, c.widest) << "a sixel image " << width << " x " << height;
    EXPECT_GT(height, 0);
    if (c.widest < 1312) {
      EXPECT_LE(height, 1000);
    }
    // Exactly one key: "k" is kept, and no byte of the answers is mistaken for typing. The machine
    // serves the three cases, so reading the key below also empties the buffer for the next one.
    ASSERT_EQ(machine.keys.size(), 1u) << "the key typed among the answers is lost";
    EXPECT_EQ(machine.keys.read(), *pc::keyStrokeForCharacter('k'));
  }
}

// The settings that matter to a shell: echo, lines, signals from keys, output processing.
bool cooked(int fd) {
  termios now{};
  tcgetattr(fd, &now);
  // Comparing with the whole mask means that one missing flag is enough for the answer no.
  return (now.c_lflag & (ECHO | ICANON | ISIG)) == (ECHO | ICANON | ISIG) &&
         (now.c_oflag & OPOST) != 0;
}

TEST_F(TerminalHostTest, ASignalThatEndsTheProcessGivesTheTerminalBackFirst) {
  // The sanitizers report these faults themselves, and end by another signal.
  const std::vector<int> reportedBySanitizers = {SIGSEGV, SIGBUS, SIGFPE};
  for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGALRM, SIGUSR1, SIGXCPU}) {
    SCOPED_TRACE(strsignal(signal));
    // This also checks the round before: the next host must find, and so save, a terminal in its
    // normal state.
    ASSERT_TRUE(cooked(pty.slave()));
    TerminalHost host(machine, settings, options());
    host.beginKeyWait(pc::KeyWait::plain);
    pty.take();
    ASSERT_FALSE(cooked(pty.slave()));
    // The child shares the terminal and the handlers, and does nothing but die.
    pid_t child = fork();
    // The child inherits the handlers and the open terminal, so what its handler restores and
    // writes can be seen from the parent.
    if (child == 0) {
      raise(signal);
      // Reached if the signal does not kill the child. _exit runs no destructors or exit handlers
      // of the copied test program, and the normal exit then fails the WIFSIGNALED check.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    if (std::find(reportedBySanitizers.begin(), reportedBySanitizers.end(), signal) ==
        reportedBySanitizers.end()) {
      // After giving the terminal back, the handler has to let the signal take its usual effect,
      // so that whoever waits for the process learns the true cause.
      EXPECT_EQ(WTERMSIG(status), signal);
    }
    // The parent's host is still alive and has restored nothing, so this can only be the child's
    // doing.
    EXPECT_TRUE(cooked(pty.slave()));
    EXPECT_NE(pty.take().find(leaveScreen), std::string::npos);
  }
}

TEST_F(TerminalHostTest, AReaderOfTheOutputThatHasGoneEndsTheRun) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);  // as `tale | head` after head has ended
  {
    // Input is still the pseudo-terminal, so raw mode is set there although the output goes to a
    // pipe.
    TerminalHost host(machine, settings, {pty.slave(), ends[1], ColourMode::palette256, 50ms});
    try {
      host.beginKeyWait(pc::KeyWait::plain);
      FAIL() << "no exit";
    } catch (const pc::ProgramExit& exit) {
      // Writing to a pipe without a reader raises SIGPIPE, which would kill the process by
      // default. The host has to turn it into an orderly end with the same status, 128 + 13 = 141.
      EXPECT_EQ(exit.status, 128 + SIGPIPE);
    }
  }
  close(ends[1]);
  // The end of the run must undo raw mode on the input even though the output can no longer be
  // written.
  EXPECT_TRUE(cooked(pty.slave()));
}

TEST_F(TerminalHostTest, ContinuedTakesRawModeAgainAndRedrawsEverything) {
  TerminalHost host(machine, settings, options());
  host.beginKeyWait(pc::KeyWait::plain);
  pty.take();
  // What a shell does to its terminal while the process is stopped.
  termios shell{};
  tcgetattr(pty.slave(), &shell);
  shell.c_lflag |= ECHO | ICANON | ISIG;
  tcsetattr(pty.slave(), TCSANOW, &shell);
  // SIGCONT does nothing by default to a process that is running, so it can be raised without a
  // real stop.
  std::raise(SIGCONT);
  host.waitForInput(machine.keys, pc::Clock::now() + 50ms);
  EXPECT_FALSE(cooked(pty.slave()));
  std::string redrawn = pty.take();
  // The shell may have written anything over the screen meanwhile, so drawing the changed cells
  // alone would not do: the host clears and draws it whole.
  EXPECT_NE(redrawn.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(redrawn.find("Once upon a time"), std::string::npos);
}

}  // namespace
}  // namespace tale::frontend::terminal
