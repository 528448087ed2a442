// How --dump writes its files: through links at their names never, and a wait's set whole or
// not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tale::frontend {
namespace {

namespace fs = std::filesystem;
using testing::quoted;
using testing::runTale;
using testing::TempFolder;

std::string readingWithDump(const TempFolder& story, const fs::path& dump) {
  return "--frontend headless --keys n,space --dump " + quoted(dump.string()) + " " +
         quoted(story.path().string());
}

TEST(HeadlessDump, ReplacesLinksAtItsFileNamesInsteadOfFollowingThem) {
  TempFolder story;
  story.write("story", "Once upon a time.\r");
  TempFolder out;
  out.write("victim", "keep me");
  // The dump's names, and the name its folder's write test once had.
  for (const char* name : {"001.txt", "001.vram", "001.png", ".tale-write-test"}) {
    fs::create_symlink(out / "victim", out / name);
  }
  auto r = runTale(readingWithDump(story, out.path()));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(out.read("victim"), "keep me");
  for (const char* name : {"001.txt", "001.vram", "001.png"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / name))) << name;
  }
  EXPECT_EQ(fs::file_size(out / "001.vram"), 16384u);
}

TEST(HeadlessDump, AWaitWhoseFilesCannotAllBeWrittenLeavesNoneOfThem) {
  TempFolder story;
  story.write("story", "Once upon a time.\r");
  TempFolder out;
  fs::create_directory(out / "002.png");  // the title screen's image cannot be put in place
  auto r = runTale(readingWithDump(story, out.path()));
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  EXPECT_NE(r.output.find("002.png"), std::string::npos) << r.output;
  for (const char* name : {"001.txt", "001.vram", "001.png"}) {
    EXPECT_TRUE(fs::exists(out / name)) << name;
  }
  EXPECT_FALSE(fs::exists(out / "002.txt"));
  EXPECT_FALSE(fs::exists(out / "002.vram"));
  // The three of the first wait and the folder in the way: no temporary files.
  EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), {}), 4);
}

}  // namespace
}  // namespace tale::frontend
