/*
 * Runs a whole story without a person at the keyboard and looks at the pages handed to a callback.
 * The first test counts waits and pages for each display and checks that a limit on waits ends the
 * run. The second lets the callback fail and expects that failure as the result of the run.
 */
#include "tools/story_export.h"

#include <gtest/gtest.h>

#include "screen/cp437.h"
#include "support/temp_folder.h"

namespace tale::tools {
namespace {

TEST(StoryExport, AnswersTheQuestionTurnsEveryPageAndAlwaysEnds) {
  testing::TempFolder dir;
  dir.write("credits", std::string_view("T\0A\0B\0", 6));
  dir.write("story", "One.\r]X[Two.");  // X.PIC is missing: the page still waits
  struct Case {
    display::DisplayKind display;
    size_t maxWaits;
    bool finished;
    size_t waits, pages;
  };
  // Waits: question (CGA only), title, marker, "THE  END", final prompt.
  const Case cases[] = {
      {display::DisplayKind::composite, 10000, true, 5, 4},
      {display::DisplayKind::rgb, 10000, true, 5, 4},
      {display::DisplayKind::pcjr, 10000, true, 4, 4},
      {display::DisplayKind::composite, 2, false, 3, 1},
  };
  for (const Case& c : cases) {
    ExportSettings settings;
    settings.display = c.display;
    settings.maxWaits = c.maxWaits;
    std::vector<std::string> texts;
    Result<ExportOutcome> outcome =
        readStoryThrough(dir.path(), settings,
                         [&](const pc::VideoAdapter&, const pc::TextGrid& grid) -> Result<void> {
                           texts.push_back(screen::textGridText(grid));
                           return {};
                         });
    ASSERT_TRUE(outcome) << outcome.error().message;
    EXPECT_EQ(outcome->finished, c.finished);
    EXPECT_EQ(outcome->waits, c.waits);
    ASSERT_EQ(texts.size(), c.pages);
    EXPECT_NE(texts[0].find("Press ANY key"), std::string::npos);  // the title screen
    if (c.finished) {
      // Page 0 is the title and page 1 the marker's, so the ending is at index 2.
      EXPECT_NE(texts[2].find("THE  END"), std::string::npos);
    }
  }
}

TEST(StoryExport, APageThatCannotBeHandedOnEndsTheRunAsAFailure) {
  testing::TempFolder dir;
  dir.write("story", "One.\r]X[Two.");
  size_t pages = 0;
  Result<ExportOutcome> outcome = readStoryThrough(
      dir.path(), {}, [&](const pc::VideoAdapter&, const pc::TextGrid&) -> Result<void> {
        if (++pages == 2) return Failure{"the disk is full"};
        return {};
      });
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message, "the disk is full");
  // Still 2: the callback is not called again after it failed.
  EXPECT_EQ(pages, 2u);
}

}  // namespace
}  // namespace tale::tools
