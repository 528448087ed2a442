/*
 * Checks that nearestWord finds the command a mistyped word most likely means, whatever its case,
 * and gives nothing when no command is close enough.
 */
#include "base/nearest_word.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tale {
namespace {

TEST(NearestWord, NamesTheWordOfOneOrTwoSlipsAndNothingFarther) {
  constexpr std::array<std::string_view, 8> commands = {"pic",     "new",  "build", "unbuild",
                                                        "preview", "edit", "check", "export"};
  struct Case {
    std::string typed;
    std::string nearest;  // "" for none
  };
  // BUILD differs from build in all five letters yet matches, so case is no slip; buildings has
  // four letters too many and gets none.
  const Case cases[] = {
      {"biuld", "build"},     {"buid", "build"},    {"BUILD", "build"},
      {"unbiuld", "unbuild"}, {"exprot", "export"}, {"xport", "export"},
      {"preveiw", "preview"}, {"chekc", "check"},   {"pci", "pic"},
      {"edt", "edit"},        {"ab", ""},           {"story", ""},
      {"mystory", ""},        {"buildings", ""},    {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto nearest = nearestWord(c.typed, commands);
    EXPECT_EQ(nearest ? std::string(*nearest) : "", c.nearest);
  }
}

}  // namespace
}  // namespace tale
