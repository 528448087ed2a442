/*
 * Exercises the runtime's DOS-like services on an emulated machine: file access, memory blocks and
 * text helpers. The fixture gives the machine a temporary folder as its disk and shrinks the
 * program's own block, so that allocateBlock has memory to hand out. Blocks are named by 16-bit
 * offsets, and the tests look at their bytes through the machine's memory. Failure shows in the
 * return value: 0 from allocateBlock, -1 from the load, free and delete calls, and 0xFFFF in both
 * halves from a seek.
 */
#include "runtime/services.h"

#include <gtest/gtest.h>

#include <string>

#include "story/disk_folder.h"
#include "support/temp_folder.h"

namespace tale::runtime {
namespace {

using testing::TempFolder;

// The members are built in the order they are declared: the machine needs the folder's path and
// the services need the machine, so the order must stay.
class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    // Sizes and addresses here are in 16-byte paragraphs. Cutting the program's block down to
    // prefix plus image frees what lies behind it; the tests allocate from there.
    machine.memory.resize(
        machine.memory.programPrefix(),
        static_cast<uint16_t>(machine.memory.imageEnd() - machine.memory.programPrefix()));
  }
  std::string bytesAt(uint16_t offset, size_t length) {
    auto s = machine.memory.span(offset, static_cast<uint32_t>(length));
    return {s.begin(), s.end()};
  }

  TempFolder folder;
  pc::Machine machine{pc::MachineConfig{story::diskFolder(folder.path())}};
  Services services{machine};
};

TEST_F(ServicesTest, LoadFileCountsAndLeavesTheRestOfTheBuffer) {
  folder.write("empty", "");
  folder.write("exact", "12345678");
  folder.write("longer", "123456789");
  // Twice the limit of 8 passed to loadFile, so that a write past the limit would show in the
  // second half.
  uint16_t buffer = services.allocateBlock(16);
  ASSERT_NE(buffer, 0);
  struct Case {
    const char* name;
    int16_t result;
    std::string after;
  } cases[] = {
      {"missing", -1, "xxxxxxxxxxxxxxxx"},
      {"empty", 0, "xxxxxxxxxxxxxxxx"},
      {"exact", 8, "12345678xxxxxxxx"},
      {"longer", 8, "12345678xxxxxxxx"},
  };
  for (const Case& c : cases) {
    // Refilled for each case, or bytes left by the case before could pass for loaded ones.
    // "missing" and "empty" both leave the x's; only the result tells them apart.
    auto s = machine.memory.span(buffer, 16);
    std::fill(s.begin(), s.end(), uint8_t{'x'});
    EXPECT_EQ(services.loadFile(c.name, buffer, 8), c.result) << c.name;
    EXPECT_EQ(bytesAt(buffer, 16), c.after) << c.name;
  }
}

TEST_F(ServicesTest, LoadFileReportsAnIoErrorAndStillCloses) {
  folder.write("story", "abcdef");
  int closes = 0;
  // A returned value makes the operation fail and nullopt lets it go ahead, so the open and the
  // close work and the read does not. Without the close, each failed load would leave a handle in
  // use.
  machine.files.setFaultHook([&](pc::FileOperation op, std::string_view) {
    if (op == pc::FileOperation::close) ++closes;
    return op == pc::FileOperation::read ? std::optional<uint16_t>(2) : std::nullopt;
  });
  uint16_t buffer = services.allocateBlock(16);
  EXPECT_EQ(services.loadFile("story", buffer, 16), -1);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(bytesAt(buffer, 2), "ab") << "part of the data may be there";
}

TEST_F(ServicesTest, SaveAndSeekPastSixtyFourKilobytes) {
  uint16_t buffer = services.allocateBlock(4);
  EXPECT_EQ(services.saveFile("OUT", buffer, 4), 4);
  std::string big(70000, 'z');
  folder.write("BIG", big);
  int16_t handle = services.openFile("BIG", 0);
  SeekResult end = services.seekFile(handle, 0, 0, 2);
  // The position comes back as two 16-bit halves: 70000 = 1 * 65536 + 4464. The last argument, 2,
  // seeks from the end of the file.
  EXPECT_EQ(end.high, 1);
  EXPECT_EQ(end.low, 4464);
  services.closeFile(handle);
  SeekResult failed = services.seekFile(handle, 0, 0, 2);
  EXPECT_EQ(failed.high, 0xFFFF);
  EXPECT_EQ(failed.low, 0xFFFF);
  EXPECT_EQ(services.deleteFile("OUT"), 0);
  EXPECT_EQ(services.deleteFile("OUT"), -1);
}

TEST_F(ServicesTest, AllocateBlockRoundsToParagraphs) {
  uint16_t a = services.allocateBlock(1);
  uint16_t b = services.allocateBlock(16);
  uint16_t c = services.allocateBlock(17);
  // Allocated just to measure c: 17 bytes take two paragraphs, and with the header the distance is
  // 32 + 16 = 48.
  uint16_t d = services.allocateBlock(1);
  ASSERT_NE(a, 0);
  EXPECT_EQ(a % 16, 0);
  // Each block is followed by DOS's one-paragraph header of the next.
  EXPECT_EQ(b - a, 32);
  EXPECT_EQ(c - b, 32);
  EXPECT_EQ(d - c, 48);
  EXPECT_EQ(services.freeBlock(b), 0);
  EXPECT_EQ(services.freeBlock(b), -1);
  EXPECT_EQ(services.freeBlock(0), -1);
  EXPECT_EQ(services.allocateBlock(0), 0);
  // 65521 bytes round up to 4,096 paragraphs, and 65521 + 15 = 65536 no longer fits in 16 bits. A
  // wrapped sum would give a tiny block instead of a refusal.
  EXPECT_EQ(services.allocateBlock(65521), 0);
  EXPECT_EQ(services.allocateBlock(65535), 0);
}

TEST_F(ServicesTest, BlocksMustLieWithinTheSixtyFourKilobyteWindow) {
  // The first block begins one header paragraph behind the static data; a block that ends
  // exactly 4,096 paragraphs from the data segment's start is the largest accepted.
  uint16_t first =
      static_cast<uint16_t>(machine.memory.imageEnd() + 1 - machine.memory.dataSegment());
  // With first = 256, for example, (4096 - 256) * 16 = 61440 bytes would fit.
  uint32_t fits = (4096u - first) * 16;
  uint16_t exact = services.allocateBlock(static_cast<uint16_t>(fits));
  EXPECT_EQ(exact, first * 16);
  // Freed so that the next request starts at the same paragraph and differs from the accepted one
  // by its 16 extra bytes alone.
  services.freeBlock(exact);
  EXPECT_EQ(services.allocateBlock(static_cast<uint16_t>(fits + 16)), 0);
}

TEST(Texts, UpperLowerAndLengths) {
  // '{' and 0x60 are the neighbours of 'z' and 'a'. 0x0161 has the low byte of 'a', so it stays as
  // it is only if the whole 16-bit value is compared.
  struct {
    uint16_t in, upper;
  } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'{', '{'}, {0x60, 0x60}, {'A', 'A'}, {0x0161, 0x0161}};
  for (auto c : cases) EXPECT_EQ(toUpperChar(c.in), c.upper) << c.in;
  EXPECT_EQ(toLowerChar('A'), 'a');
  EXPECT_EQ(toLowerChar(0x015A), 0x015A);

  std::array<uint8_t, 8> empty{};
  EXPECT_EQ(textLength(empty), 0u);
  std::array<uint8_t, 3> unended = {'a', 'b', 'c'};
  EXPECT_EQ(textLength(unended), 3u) << "bounded by its memory";

  std::array<uint8_t, 12> name{'C', 'A', 'T', 0};
  ASSERT_TRUE(appendText(name, ".PIC"));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name.data())), "CAT.PIC");
  EXPECT_EQ(name[7], 0);
  // "CAT.PIC" needs eight bytes with its NUL. With seven the append is refused, and the old NUL
  // still ends "CAT".
  std::array<uint8_t, 7> tight{'C', 'A', 'T', 0};
  EXPECT_FALSE(appendText(tight, ".PIC")) << "no room for the NUL";
  EXPECT_EQ(tight[3], 0);

  std::array<uint8_t, 6> word{'a', 'B', 'c', 'D', 0, 'x'};
  upperText(word);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(word.data())), "ABCD");
  lowerText(word);
  flipText(word);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(word.data())), "dcba");
  EXPECT_EQ(word[5], 'x');
}

TEST(Texts, NumberTexts) {
  TempFolder folder;
  pc::Machine machine{pc::MachineConfig{story::diskFolder(folder.path())}};
  Services services{machine};
  EXPECT_EQ(services.hexText(0), "0x0");
  EXPECT_EQ(services.hexText(255), "0xFF");
  EXPECT_EQ(services.hexText(65535), "0xFFFF");
  EXPECT_EQ(services.decimalText(0), "0");
  EXPECT_EQ(services.decimalText(32767), "32767");
  // The lowest 16-bit value has no positive counterpart in 16 bits, so its digits cannot come from
  // a plain 16-bit negation.
  EXPECT_EQ(services.decimalText(-32768), "-32768");
  EXPECT_EQ(services.decimalText(-5), "-5");
}

}  // namespace
}  // namespace tale::runtime
