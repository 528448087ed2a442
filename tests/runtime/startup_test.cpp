/*
 * Checks how a command tail becomes a stack reserve size and a list of words, and how a program
 * ends. The start helper sets the tail, then passes startProgram a callback in place of the main
 * program, which records what it finds while the blocks are still held. The program ends by a
 * ProgramExit exception that carries the status. A '%' in the tail introduces the reserve size,
 * and sizes that cannot serve give way to the default of 2048.
 */
#include "runtime/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/buffer_sizes.h"
#include "story/disk_folder.h"
#include "support/temp_folder.h"

namespace tale::runtime {
namespace {

using testing::TempFolder;

struct StartedRun {
  uint16_t reserveSize = 0;
  bool buffersFit = false;         // the story and picture buffers could be had behind the reserve
  std::vector<std::string> words;  // behind "main"
  // Stays -1 if no ProgramExit arrives, so a plain return from startProgram does not pass for
  // status 0.
  int status = -1;
};

StartedRun start(const std::string& tail, pc::MemoryLayout layout = {}) {
  TempFolder folder;
  pc::MachineConfig config{story::diskFolder(folder.path())};
  config.memory = layout;
  pc::Machine machine(config);
  Services services(machine);
  Startup startup(machine, services);
  startup.setCommandTail(tail);
  StartedRun run;
  try {
    startup.startProgram([&](int16_t count, const ArgumentVector& vector) -> int16_t {
      run.reserveSize = startup.stackReserve().size;
      // Must be tried inside the callback: the reserve is released at exit, and an allocation made
      // afterwards would prove nothing about the room behind it.
      run.buffersFit = services.allocateBlock(storyBufferBytes) != 0 &&
                       services.allocateBlock(pictureBufferBytes) != 0;
      EXPECT_EQ(startup.argumentText(0), "main");
      for (int16_t i = 1; i < count; ++i) run.words.push_back(startup.argumentText(i));
      for (size_t i = static_cast<size_t>(count); i < vector.size(); ++i) EXPECT_EQ(vector[i], 0);
      return 0;
    });
  } catch (const pc::ProgramExit& exit) {
    run.status = exit.status;
  }
  return run;
}

TEST(Startup, CommandTails) {
  // '$' marks hexadecimal, and sizes keep their low 16 bits: 70000 - 65536 = 4464, and $12345
  // becomes $2345 = 9029. The first size wins. A word that begins with '%' is not passed on, but
  // "story%3000" both sets the size and stays a word. Blanks separate words; tabs do not.
  struct Case {
    std::string tail;
    uint16_t size;
    std::vector<std::string> words;
  } cases[] = {
      {"", 2048, {}},
      {" %", 2048, {}},
      {" x%", 2048, {"x%"}},
      {" %4096", 4096, {}},
      {" %$1000", 4096, {}},
      {" %$1f00", 7936, {}},
      {" %70000", 4464, {}},
      {" %$12345", 9029, {}},
      {" %3000%4000", 3000, {}},
      {" % 3000", 3000, {"3000"}},
      {" %x$2000", 8192, {}},
      {" story%3000 x", 3000, {"story%3000", "x"}},
      {"  two   blanks\tand tab", 2048, {"two", "blanks\tand", "tab"}},
  };
  for (const Case& c : cases) {
    StartedRun run = start(c.tail);
    EXPECT_EQ(run.reserveSize, c.size) << "'" << c.tail << "'";
    EXPECT_EQ(run.words, c.words) << "'" << c.tail << "'";
    EXPECT_EQ(run.status, 0);
  }
}

TEST(Startup, ParseReserveSizeGivesZeroWithoutDigits) {
  for (const char* text : {"0", "$", "abc", "$ 1000"}) {
    std::string s(text);
    std::vector<uint8_t> bytes(s.begin(), s.end());
    bytes.push_back(0);
    EXPECT_EQ(parseReserveSize(bytes), 0) << text;
  }
}

TEST(Startup, ReserveSizesThatCannotServeFallBackToTheDefault) {
  struct Case {
    const char* tail;
    uint16_t size;
  } cases[] = {
      {" %0", 2048},      // no block at all
      {" %100", 2048},    // too small for the calls and the fill
      {" %$", 2048},      // no digits
      {" %65530", 2048},  // more than one segment holds: DOS refuses it
      {" %60000", 2048},  // in the window, but the buffers no longer fit behind it
      // The block would reach past the window: refused, and it must not stay in the way.
      {" %64465", 2048},
      {" %65000", 2048},
      {" %65520", 2048},
      {" %262", 262},      // the smallest that serves
      {" %50000", 50000},  // still room for both buffers
  };
  for (const Case& c : cases) {
    StartedRun run = start(c.tail);
    EXPECT_EQ(run.reserveSize, c.size) << c.tail;
    // A refused reserve that stayed allocated would take room from the two buffers, which the size
    // alone would not show.
    EXPECT_TRUE(run.buffersFit) << c.tail;
    EXPECT_EQ(run.status, 0) << c.tail;
  }
}

TEST(Startup, FifteenWordsAtMost) {
  std::string tail;
  // Twenty words, "a" to "t". The fifteenth is "o"; with "main" in front the count is 16.
  for (char c = 'a'; c < 'a' + 20; ++c) tail += std::string(" ") + c;
  StartedRun run = start(tail);
  ASSERT_EQ(run.words.size(), 15u);
  EXPECT_EQ(run.words[14], "o") << "the text behind the fifteenth word is not entered";
}

TEST(Startup, CommandTailHoldsSeventyEightCharacters) {
  std::string word(100, 'w');
  // Each word gets a blank in front, so this one comes to 101 characters before it is cut to the
  // limit.
  EXPECT_EQ(commandTailFromWords({word}).size(), commandTailLimit);
  EXPECT_EQ(commandTailFromWords({"a", "b"}), " a b");
  StartedRun run = start(" " + std::string(126, 'w'));
  ASSERT_EQ(run.words.size(), 1u);
  EXPECT_EQ(run.words[0].size(), 77u) << "78 characters with the leading blank";
}

TEST(Startup, ExitReleasesTheBlocks) {
  TempFolder folder;
  pc::Machine machine{pc::MachineConfig{story::diskFolder(folder.path())}};
  Services services(machine);
  Startup startup(machine, services);
  uint16_t reserve = 0;
  try {
    startup.startProgram([&](int16_t, const ArgumentVector&) -> int16_t {
      reserve = startup.stackReserve().base;
      // Leaves by throwing ProgramExit, so the callback needs no return. The status keeps its low
      // byte: 0x1234 becomes 0x34.
      startup.exitProgram(0x1234);
    });
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0x34);
  }
  // Needed because freeBlock(0) also gives -1: without it, a reserve that was not recorded would
  // pass the next check.
  EXPECT_NE(reserve, 0);
  EXPECT_EQ(services.freeBlock(reserve), -1) << "already released";
  EXPECT_EQ(services.freeBlock(startup.startupBlock()), -1);
}

TEST(Startup, SpanCapacities) {
  EXPECT_EQ(spanCapacity(2048, FillContext::storyPicture), 299);
  EXPECT_EQ(spanCapacity(2048, FillContext::banner), 308);
  // 262 is the smallest reserve accepted from the command tail; it still holds two spans.
  EXPECT_EQ(spanCapacity(262, FillContext::storyPicture), 2);
}

}  // namespace
}  // namespace tale::runtime
