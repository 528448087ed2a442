/*
 * Checks the memory arena, whose blocks are allocated, resized and freed in paragraphs, and byte
 * access through the data segment. A new Memory belongs wholly to the program, so a test must
 * shrink the program's block to the end of the image before it can allocate. Refused block calls
 * return false or an empty optional, while access out of bounds throws MemoryFault.
 */
#include "pc/memory.h"

#include <gtest/gtest.h>

namespace tale::pc {
namespace {

TEST(Memory, ProgramOwnsAllMemoryUntilItShrinks) {
  Memory memory;
  EXPECT_FALSE(memory.allocate(1).has_value());
  ASSERT_TRUE(memory.resize(memory.programPrefix(),
                            static_cast<uint16_t>(memory.imageEnd() - memory.programPrefix())));
  auto block = memory.allocate(1);
  ASSERT_TRUE(block.has_value());
  // One paragraph of bookkeeping lies between the image and the first block.
  EXPECT_EQ(*block, memory.imageEnd() + 1);
}

TEST(Memory, FreedSpaceIsReusedFirstFit) {
  Memory memory;
  memory.resize(memory.programPrefix(),
                static_cast<uint16_t>(memory.imageEnd() - memory.programPrefix()));
  auto a = memory.allocate(4);
  auto b = memory.allocate(4);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(memory.free(*a));
  EXPECT_FALSE(memory.free(*a));
  // The freed hole of four paragraphs is the first that fits, so a request for two lands on the
  // same segment and still has room to grow to three.
  EXPECT_EQ(memory.allocate(2), a);
  EXPECT_FALSE(memory.resize(*a, 5)) << "would run into the next block";
  EXPECT_TRUE(memory.resize(*a, 3));
}

TEST(Memory, DataSegmentAccessIsBoundsChecked) {
  MemoryLayout small;
  small.totalParagraphs = 0x0600;  // the arena ends inside the data segment's 64 KB
  Memory memory(small);
  uint32_t available = (small.totalParagraphs - memory.dataSegment()) * paragraphBytes;
  memory.write(static_cast<uint16_t>(available - 1), 7);
  EXPECT_EQ(memory.read(static_cast<uint16_t>(available - 1)), 7);
  EXPECT_THROW(memory.read(static_cast<uint16_t>(available)), MemoryFault);
  // Starts inside the arena but ends four bytes past it: the whole range counts, not just its
  // start.
  EXPECT_THROW(memory.span(static_cast<uint16_t>(available - 4), 8), MemoryFault);

  Memory large;
  // 0xFFF0 plus 16 is 0x10000, exactly the segment's end.
  EXPECT_NO_THROW(large.span(0xFFF0, 16));
  EXPECT_THROW(large.span(0xFFF0, 17), MemoryFault) << "beyond the 64 KB segment";
}

TEST(Memory, ClearedMemoryIsAsNew) {
  Memory memory;
  memory.write(0x1234, 0xAB);
  ASSERT_TRUE(memory.resize(memory.programPrefix(),
                            static_cast<uint16_t>(memory.imageEnd() - memory.programPrefix())));
  ASSERT_TRUE(memory.allocate(16).has_value());
  memory.clear();
  EXPECT_EQ(memory.read(0x1234), 0);
  EXPECT_EQ(memory.blockSize(memory.programPrefix()), Memory().blockSize(memory.programPrefix()));
  EXPECT_FALSE(memory.allocate(1).has_value()) << "the program owns all memory again";
}

}  // namespace
}  // namespace tale::pc
