#include "app/bundled_story.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/story_folder.h"
#include "story/disk_folder.h"
#include "support/temp_folder.h"

namespace tale::app {
namespace {

namespace fs = std::filesystem;

TEST(BundledStory, TheBinaryCarriesTheBuiltStoryByteForByte) {
  story::DiskFolder built(TALE_BUNDLED_STORY);
  auto carried = bundledStorySource();
  // The story's files, without the mark of the build that wrote them.
  std::vector<std::string> names = built.names();
  std::erase_if(names, [](const std::string& name) { return name.starts_with('.'); });
  ASSERT_GE(names.size(), 8u) << TALE_BUNDLED_STORY << " (build the tale_story target)";
  EXPECT_EQ(carried->names(), names);
  for (const std::string& name : names) {
    auto want = pc::readUpTo(*built.open(name, pc::FileAccess::read).file, 1 << 16);
    auto got = pc::readUpTo(*carried->open(name, pc::FileAccess::read).file, 1 << 16);
    EXPECT_EQ(got, want) << name;
  }
  EXPECT_EQ(storyTitle(*carried), "Moss and the Moon");
}

// The bundled story is read from the binary itself: a reading makes no file or folder for it,
// so an interrupted one has nothing to leave behind, and it needs no temporary folder at all.
TEST(BundledStory, AReadingWritesNothing) {
  testing::TempFolder here, log;
  const fs::path noTemporary = log / "no such folder";
  const std::string command = "cd '" + here.path().string() + "' && TMPDIR='" +
                              noTemporary.string() + "' '" + TALE_BINARY +
                              "' --frontend headless --keys n,space,space,esc >'" +
                              (log / "out").string() + "' 2>&1 </dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << log.read("out");
  EXPECT_EQ(log.read("out"),
            "tale: no story in the current folder; reading the story that comes with tale\n");
  EXPECT_FALSE(fs::exists(noTemporary));
  EXPECT_TRUE(fs::is_empty(here.path()));
}

}  // namespace
}  // namespace tale::app
