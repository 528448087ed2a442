/*
 * Checks that keys come out in the order they went in and that a full buffer refuses more.
 */
#include "pc/key_buffer.h"

#include <gtest/gtest.h>

namespace tale::pc {
namespace {

TEST(KeyBuffer, KeepsOrderAndDropsTheSixteenthKey) {
  KeyBuffer keys;
  for (uint8_t i = 0; i < 16; ++i) {
    EXPECT_EQ(keys.push({i, static_cast<uint8_t>('a' + i)}), i < 15) << int(i);
  }
  for (uint8_t i = 0; i < 15; ++i) {
    ASSERT_TRUE(keys.peek().has_value());
    EXPECT_EQ(keys.peek()->scanCode, i);
    EXPECT_EQ(keys.read(), (KeyStroke{i, static_cast<uint8_t>('a' + i)}));
  }
  EXPECT_FALSE(keys.peek().has_value());
  // Reading an empty buffer returns an empty stroke at once.
  EXPECT_EQ(keys.read(), KeyStroke{});
}

}  // namespace
}  // namespace tale::pc
