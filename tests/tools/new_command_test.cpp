/*
 * Drives the new command and then uses what it wrote: the fresh story must build without a
 * warning, pass the check and export to screens. runTale is given one command line, so paths in it
 * go through quoted(), while runSubcommand is given a command function and a ready list of
 * arguments. A second test offers new a target that already holds something, then an empty one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_command.h"
#include "support/subcommand.h"
#include "support/temp_folder.h"
#include "tools/commands.h"

namespace tale::tools {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::quoted;

TEST(NewCommand, TheNewStoryBuildsAndReadsAtOnce) {
  testing::TempFolder dir;
  const std::string src = (dir / "src").string(), out = (dir / "out").string();
  testing::CommandResult made = testing::runTale("new " + quoted(src));
  ASSERT_EQ(made.status, 0) << made.output;
  testing::CommandResult built = testing::runTale("build " + quoted(src) + " -o " + quoted(out));
  ASSERT_EQ(built.status, 0) << built.output;
  EXPECT_EQ(built.output, "");  // no warning either
  Outcome checked = testing::runSubcommand(runCheckCommand, {out});
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out, "");

  Outcome exported =
      testing::runSubcommand(runExportCommand, {out, "-o", (dir / "screens").string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // The title, three pages and the end.
  EXPECT_TRUE(fs::exists(dir / "screens/005.png"));
  // The absent sixth screen bounds the count from above, so an extra page in the new story fails
  // here.
  EXPECT_FALSE(fs::exists(dir / "screens/006.png"));
  const std::string index = dir.read("screens/index.html");
  for (const char* text : {"A Tree on a Hill", "small green hill", "a tree began", "lonely"}) {
    EXPECT_NE(index.find(text), std::string::npos) << text;
  }
}

TEST(NewCommand, RefusesAFolderThatHoldsFiles) {
  testing::TempFolder dir;
  dir.write("src/story.txt", "mine");
  dir.write("file", "x");
  for (const char* target : {"src", "file"}) {
    Outcome r = testing::runSubcommand(runNewCommand, {(dir / target).string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(dir.read("src/story.txt"), "mine");
  // One entry means that the refusal left nothing beside the user's own story.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "src"), {}), 1);
  // An existing folder is accepted when it is empty: what it holds decides, not whether it is
  // there.
  fs::create_directories(dir / "empty");
  EXPECT_EQ(testing::runSubcommand(runNewCommand, {(dir / "empty").string()}).status, 0);
  EXPECT_TRUE(fs::exists(dir / "empty/story.txt"));
  EXPECT_EQ(testing::runSubcommand(runNewCommand, {}).status, 2);
}

}  // namespace
}  // namespace tale::tools
