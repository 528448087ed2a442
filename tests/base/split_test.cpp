/*
 * Checks splitAt against a table of cases: n separators found give n + 1 pieces, so "a,,b," with
 * its three commas gives four, two of them empty, and empty text gives one empty piece.
 */
#include "base/split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tale {
namespace {

TEST(SplitAt, KeepsEveryPieceBetweenAnyOfTheSeparators) {
  const struct {
    std::string_view text;
    std::string_view separators;
    std::vector<std::string_view> pieces;
  } cases[] = {
      {"", ",", {""}},
      {"a", ",", {"a"}},
      {"a,b", ",", {"a", "b"}},
      {"a,,b,", ",", {"a", "", "b", ""}},
      {"./a\\b/", "/\\", {".", "a", "b", ""}},
      {"a,b", "", {"a,b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitAt(c.text, c.separators), c.pieces) << c.text;
  }
}

}  // namespace
}  // namespace tale
