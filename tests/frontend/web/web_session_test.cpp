// The web front end and the page's life against a scripted page on a manual clock: keys reach
// the program, frames are drawn only when the screen changed, the blink sleeps until its
// deadline, and the page's choices (options, machine, story folder) take effect.
#include "frontend/web/web_session.h"

#include <gtest/gtest.h>

#include "app/bundled_story.h"
#include "frontend/web/web_host.h"
#include "pc/machine.h"
#include "story/story_folder_files.h"
#include "support/fake_page.h"
#include "support/temp_folder.h"
#include "support/zip_file.h"

namespace tale::frontend::web {
namespace {

using namespace std::chrono_literals;
using testing::FakePage;
using testing::key;
using testing::kind;
using testing::step;
using testing::TempFolder;

bool anyTextHas(const FakePage& page, const std::string& part) {
  for (const auto& text : page.texts) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(WebSession, KeysTurnThePagesAndTheEndWaitsForAnotherReading) {
  FakePage page;
  page.script = {step(key("KeyN", "n")), step(key("Space", " ")), step(key("Escape", "Escape")),
                 step(key("Escape", "Escape")), step(key("Space", " "), 1s)};
  readStories(page, app::bundledStorySource());
  EXPECT_TRUE(anyTextHas(page, "Moss and the Moon"));
  EXPECT_TRUE(anyTextHas(page, "Under the third mushroom"));
  // ESC at the first page went to the last prompt, ESC there ended the story, and a key began
  // it again at the monitor question.
  ASSERT_FALSE(page.messages.empty());
  EXPECT_NE(std::find(page.messages.begin(), page.messages.end(), std::string(storyEndedMessage)),
            page.messages.end());
  EXPECT_EQ(page.messages.back(), "");
  EXPECT_EQ(page.waits, 5u);
  EXPECT_EQ(page.texts.back(), page.texts.front());
  // Over the blank screen of the end, the live region said that the reading had ended.
  EXPECT_TRUE(anyTextHas(page, std::string(readingEndedText)));
}

TEST(WebSession, KeysTypedAheadOfTheEndDoNotBeginAnotherReading) {
  FakePage page;
  // ESC at the title ends the story; the two keys behind it were typed ahead of the end.
  page.script = {step(key("KeyN", "n")), step(key("Escape", "Escape")), step(key("Space", " ")),
                 step(key("Space", " "))};
  readStories(page, app::bundledStorySource());
  EXPECT_EQ(page.waits, 2u);
}

TEST(WebSession, APictureShownIsNamedInTheText) {
  FakePage page;
  page.script = {step(key("KeyN", "n")), step(key("Space", " ")), step(key("Space", " "))};
  readStories(page, app::bundledStorySource());
  // The first page shows the picture HOUSE above its text.
  ASSERT_GE(page.texts.size(), 3u);
  EXPECT_EQ(page.texts[2].rfind("A picture: HOUSE.\n", 0), 0u) << page.texts[2];
  EXPECT_NE(page.texts[2].find("Under the third mushroom"), std::string::npos);
}

// Each key wait gives the page the screen's sentences to read aloud, the rows of a paragraph
// joined; a screen without words gives nothing, so what was said stops.
TEST(WebSession, EachKeyWaitGivesTheScreensWordsToReadAloud) {
  FakePage page;
  page.script = {step(key("KeyN", "n")), step(key("Space", " ")), step(key("Space", " "))};
  readStories(page, app::bundledStorySource());
  ASSERT_EQ(page.said.size(), page.waits);
  EXPECT_EQ(page.said[0], "Are you using an RGB monitor? (Y/N)");
  EXPECT_EQ(page.said[1].rfind("Moss and the Moon", 0), 0u) << page.said[1];
  EXPECT_NE(page.said[2].find("Under the third mushroom"), std::string::npos);
  for (const std::string& said : page.said) EXPECT_EQ(said.find('\n'), std::string::npos);
}

TEST(WebSession, TheBlinkSleepsToItsDeadlinesAndDrawsOnlyItsChanges) {
  FakePage page;
  // The monitor question blinks for two seconds before its answer.
  page.script = {step(key("KeyN", "n"), 2s)};
  readStories(page, app::bundledStorySource());
  // Half-periods of 250 ms: about eight sleeps and eight changes of the cursor, no more, and
  // each blink sends only the cursor's own rows.
  size_t questionFrames = 0;
  for (size_t i = 0; i < page.frames.size(); ++i) {
    if (page.framesAtWait[i] != 1) continue;
    ++questionFrames;
    // The question's first frame is whole; so is the title's, drawn before its wait.
    if (questionFrames == 1 || i + 1 == page.frames.size() || page.framesAtWait[i + 1] != 1) {
      continue;
    }
    const screen::RowBand rows = page.frameRows[i];
    EXPECT_FALSE(rows.empty());
    EXPECT_LE(rows.end - rows.first, page.frames[i].height / 20) << "blink " << questionFrames;
  }
  EXPECT_GE(questionFrames, 8u);
  EXPECT_LE(questionFrames, 10u);
  size_t questionSleeps = 0;
  for (auto deadline : page.deadlines) questionSleeps += deadline <= pc::Clock::time_point{2s};
  EXPECT_LE(questionSleeps, 10u);
}

TEST(WebSession, NewScreenOptionsRedrawTheScreenWithoutAKey) {
  FakePage page;
  page.options.border = false;
  page.script = {step(key("KeyN", "n")),
                 step(kind(PageEventKind::screenOptions), {}, [&] { page.options.border = true; })};
  readStories(page, app::bundledStorySource());
  ASSERT_GE(page.frames.size(), 2u);
  const screen::Image& before = page.frames[page.frames.size() - 2];
  const screen::Image& after = page.frames.back();
  EXPECT_GT(after.width, before.width);
  EXPECT_GT(after.height, before.height);
  EXPECT_EQ(page.waits, 2u);  // the title still waits for its key
}

TEST(WebSession, ARestartReadsOnTheMachineChosen) {
  FakePage page;
  page.script = {
      step(kind(PageEventKind::restart), {}, [&] { page.machineKind = pc::MachineKind::pcjr; })};
  readStories(page, app::bundledStorySource());
  // The CGA's first wait is its monitor question; the PCjr has none and shows the title.
  ASSERT_EQ(page.texts.size(), 2u);
  EXPECT_NE(page.texts[0].find("RGB monitor"), std::string::npos);
  EXPECT_NE(page.texts[1].find("Moss and the Moon"), std::string::npos);
}

TEST(WebSession, AnOpenedFolderIsReadAndOneThatIsNoStoryIsRefusedInPlace) {
  FakePage page;
  page.machineKind = pc::MachineKind::pcjr;
  auto open = [&](testing::Given given) {
    return step(kind(PageEventKind::opened), {}, [&page, given] { page.opened = given; });
  };
  page.script = {
      open({"notes", true, {{"readme.txt", testing::bytesOf("hello")}}}),
      open({"nothing", true, {}}),
      open({"mine",
            true,
            {{"CREDITS", testing::bytesOf(std::string("A Folder Story\0Me\0Here\0", 23))},
             {"Story", testing::bytesOf("One page.\r")},
             {"deeper/story", testing::bytesOf("Not this one.\r")}}}),
  };
  readStories(page, app::bundledStorySource());
  ASSERT_EQ(page.messages.size(), 3u);
  EXPECT_EQ(page.messages[0], story::notAStoryFolderMessage(std::string_view("notes")));
  EXPECT_EQ(page.messages[0].rfind("'notes' is not a story folder", 0), 0u);
  EXPECT_EQ(page.messages[1].rfind("'nothing' is empty", 0), 0u);
  EXPECT_EQ(page.messages[2], "");
  // The refusals left the title screen waiting where it was: no new reading began.
  ASSERT_EQ(page.texts.size(), 2u);
  EXPECT_EQ(page.waits, 2u);
  EXPECT_NE(page.texts[0].find("Moss and the Moon"), std::string::npos);
  EXPECT_NE(page.texts[1].find("A Folder Story"), std::string::npos);
}

// A folder of two story folders, a zip archive of a third and something that is no story.
testing::Given shelfFolder() {
  auto credits = [](std::string_view title) {
    return testing::bytesOf(std::string(title) + std::string("\0Someone\0Here\0", 14));
  };
  TempFolder dir;
  testing::writeZip(dir / "c.zip", {{"C/credits", std::string("Cherry Zip\0Z\0Here\0", 18)},
                                    {"C/story", "Zipped.\r"}});
  return {"stories",
          true,
          {{"b/CREDITS", credits("Banana")},
           {"b/story", testing::bytesOf("Bananas.\r")},
           {"a/credits", credits("Apple")},
           {"a/story", testing::bytesOf("Apples.\r")},
           {"notes/readme", testing::bytesOf("no")},
           {"c.zip", testing::bytesOf(dir.read("c.zip"))}}};
}

TEST(WebSession, AShelfShowsItsStoriesAndAStoryEndsBackOnIt) {
  FakePage page;
  page.machineKind = pc::MachineKind::pcjr;
  page.script = {
      step(kind(PageEventKind::opened), {}, [&] { page.opened = shelfFolder(); }),
      // Three stories a row: right is the next one.
      step(key("ArrowRight", "ArrowRight")),
      step(key("Enter", "Enter")),
      // The second story, Banana: ESC at its title ends it, ESC at its end goes back.
      step(key("Escape", "Escape")),
      step(key("Escape", "Escape"), 1s),
      // A tap on the third, the zipped one, reads it.
      step(PageEvent{PageEventKind::shelfPick, {}, 2}, 1s),
  };
  readStories(page, app::bundledStorySource());
  EXPECT_EQ(page.shelfHeading, "A shelf of stories: stories");
  EXPECT_EQ(page.shelfTitles, (std::vector<std::string>{"Apple", "Banana", "Cherry Zip"}));
  ASSERT_FALSE(page.bannerSizes.empty());
  EXPECT_EQ(page.bannerSizes.front().second, 136);
  // What is no story was left off, and said so.
  EXPECT_TRUE(std::any_of(page.messages.begin(), page.messages.end(), [](const std::string& m) {
    return m == "left off 'notes': it holds no story file";
  }));
  EXPECT_TRUE(anyTextHas(page, "Banana"));
  EXPECT_NE(
      std::find(page.messages.begin(), page.messages.end(), std::string(storyEndedOnShelfMessage)),
      page.messages.end());
  EXPECT_TRUE(anyTextHas(page, "Cherry Zip"));

  EXPECT_FALSE(anyTextHas(page, "Apple"));
  // The shelf was shown again after Banana, Banana still picked.
  EXPECT_GE(std::count(page.shelfPicks.begin(), page.shelfPicks.end(), 1u), 2);
}

TEST(WebSession, AFolderOfNoStoriesIsNoShelf) {
  FakePage page;
  page.script = {step(kind(PageEventKind::opened), {}, [&] {
    page.opened = testing::Given{"empty shelf", true, {{"notes/readme", testing::bytesOf("no")}}};
  })};
  readStories(page, app::bundledStorySource());
  ASSERT_FALSE(page.messages.empty());
  EXPECT_EQ(page.messages.back(), story::notAStoryFolderMessage(std::string_view("empty shelf")));
  EXPECT_FALSE(page.shelfShown);
}

TEST(WebSession, StoryFilesAreFoundInAnyCase) {
  const struct {
    std::vector<std::string> names;
    bool story;
  } cases[] = {
      {{"credits"}, true},         {{"BANNER"}, true}, {{"Story", "X.PIC"}, true},
      {{"X.PIC", "notes"}, false}, {{}, false},
  };
  for (const auto& c : cases) {
    std::vector<story::FileBytes> files;
    for (const auto& name : c.names) files.push_back({name, {}});
    story::MemoryFolder folder(std::move(files));
    EXPECT_EQ(story::holdsStoryFiles(folder), c.story) << (c.names.empty() ? "" : c.names[0]);
  }
}

}  // namespace
}  // namespace tale::frontend::web
