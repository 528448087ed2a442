#include "story/fill_reserve.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/picture_text.h"

namespace tale::story {
namespace {

// Fifteen walls hung alternately from the top and the bottom of a box: the fill winds through
// them, and each turn stacks spans on the ones before it.
std::vector<uint8_t> comb() {
  std::string text = "rects 0,0 159,135\n";
  for (int x = 10; x < 160; x += 10) {
    const bool fromTop = (x / 10) % 2 == 1;
    text += "polyline " + std::to_string(x) + "," + (fromTop ? "0 " : "5 ") + std::to_string(x) +
            "," + (fromTop ? "130" : "135") + "\n";
  }
  text += "fill 3 5,5\nfill 2 1,134\nend\n";
  return tools::assemblePicture(text).bytes;
}

TEST(FillReserve, FindsTheFillThatTheReserveCutsShort) {
  const std::vector<uint8_t> picture = comb();
  for (const display::DisplayProfile& profile : display::displayProfiles) {
    const std::vector<ShortFill> cut =
        shortFills(picture, profile.kind, runtime::FillContext::storyPicture, 2048);
    ASSERT_EQ(cut.size(), 1u) << profile.word;
    // The first seed's: its first byte follows the fill's command byte and colour.
    EXPECT_EQ(picture[cut[0].seedOffset], 5) << profile.word;
    EXPECT_EQ(picture[cut[0].seedOffset + 1], 5) << profile.word;
    EXPECT_GT(cut[0].pixelsLeft, 1000u) << profile.word;
    EXPECT_EQ(cut[0].spanRoom, 299u);
  }
  // With room enough, nothing is left.
  EXPECT_TRUE(shortFills(picture, display::DisplayKind::composite,
                         runtime::FillContext::storyPicture, 0xFFFF)
                  .empty());
}

TEST(FillReserve, SaysItInTheWordsOfEveryCommand) {
  // The least reserve holds 2 spans: even a plain box stacks more, one a row above and below.
  const std::string box = "rects 10,10 20,20\nfill 3 15,15\nend\n";
  const tools::AssembledPicture small =
      tools::assemblePicture(box, {runtime::FillContext::storyPicture, 262});
  ASSERT_EQ(small.diagnostics.size(), 1u);
  EXPECT_EQ(small.diagnostics[0].line, 2);
  EXPECT_EQ(small.diagnostics[0].column, 8);
  EXPECT_NE(small.diagnostics[0].message.find("than the 2 that a stack reserve of 262 bytes"),
            std::string::npos)
      << small.diagnostics[0].message;
  EXPECT_TRUE(tools::assemblePicture(box).diagnostics.empty());
  const tools::AssembledPicture combed = tools::assemblePicture(tools::disassemblePicture(comb()));
  ASSERT_EQ(combed.diagnostics.size(), 1u);
  EXPECT_EQ(combed.diagnostics[0].line, 17);
  EXPECT_NE(combed.diagnostics[0].message.find("the fill from seed 5,5 stacks more spans than "
                                               "the 299 that a stack reserve of 2048 bytes "
                                               "holds: on every display"),
            std::string::npos)
      << combed.diagnostics[0].message;
}

}  // namespace
}  // namespace tale::story
