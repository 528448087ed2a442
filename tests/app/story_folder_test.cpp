#include "app/story_folder.h"

#include "pc/disk_folder.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace tale::app {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Runs `body` in `folder` as the current folder, and goes back afterwards.
template <typename Body>
void inFolder(const fs::path& folder, Body body) {
  fs::path before = fs::current_path();
  fs::current_path(folder);
  body();
  fs::current_path(before);
}

TEST(StoryFolder, NamedThenCurrentThenBundled) {
  testing::TempFolder here;
  EXPECT_EQ(chooseStoryFolder(fs::path("/x")).folder, "/x");
  EXPECT_TRUE(chooseStoryFolder(fs::path("/x")).notice.empty());
  inFolder(here.path(), [&] {
    StoryFolderChoice none = chooseStoryFolder(std::nullopt);
    EXPECT_TRUE(none.bundled);
    EXPECT_NE(none.notice.find("comes with tale"), std::string::npos);
    here.write("STORY", "x");
    StoryFolderChoice current = chooseStoryFolder(std::nullopt);
    EXPECT_FALSE(current.bundled);
    EXPECT_EQ(current.folder, ".");
    EXPECT_NE(current.notice.find("current folder"), std::string::npos);
  });
}

TEST(StoryFolder, TitleIsTheFirstCreditsLine) {
  testing::TempFolder story;
  pc::DiskFolder source(story.path());
  EXPECT_EQ(storyTitle(source), "");
  story.write("credits", "  Caf\x82 Tales \0Me\0x\0"s);
  EXPECT_EQ(storyTitle(source), "Caf\xC3\xA9 Tales");
  story.write("credits", std::string(80, 'A'));
  EXPECT_EQ(storyTitle(source).size(), 60u) << "only what the reader reads";
}

}  // namespace
}  // namespace tale::app
