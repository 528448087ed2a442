#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "story/disk_folder.h"
#include "support/subcommand.h"
#include "support/temp_folder.h"
#include "support/zip_file.h"
#include "tools/commands.h"

namespace tale::tools {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;

Outcome build(const std::vector<std::string>& args) {
  return testing::runSubcommand(runBuildCommand, args);
}
Outcome unbuild(const std::vector<std::string>& args) {
  return testing::runSubcommand(runUnbuildCommand, args);
}

// Counts newline characters, so a last line without one is not counted; a single complete message
// gives 1.
size_t lines(const std::string& s) {
  return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
}

TEST(BuildCommand, TheBundledStoryComesBackFromItsUnbuiltSource) {
  testing::TempFolder dir;
  Outcome u = unbuild({TALE_BUNDLED_STORY, "-o", (dir / "src").string()});
  ASSERT_EQ(u.status, 0) << u.err;
  EXPECT_EQ(u.err, "");
  Outcome b = build({(dir / "src").string(), "-o", (dir / "out").string()});
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.err, "");
  story::DiskFolder original(TALE_BUNDLED_STORY);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "out")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, original.names());
  for (const std::string& name : names) {
    std::ifstream in(fs::path(TALE_BUNDLED_STORY) / name, std::ios::binary);
    EXPECT_EQ(dir.read("out/" + name), std::string(std::istreambuf_iterator<char>(in), {})) << name;
  }
}

TEST(BuildCommand, AnErrorWritesNothing) {
  testing::TempFolder dir;
  dir.write("src/credits.txt", "T\nA\nL\n");
  dir.write("src/banner.txt", "end\n");
  // In "Price: 5 €" the euro sign is the tenth character of the second line, hence the 2:10 in the
  // message.
  dir.write("src/story.txt", "Fine.\nPrice: 5 €\n");
  Outcome fresh = build({(dir / "src").string(), "-o", (dir / "out").string()});
  EXPECT_EQ(fresh.status, 1);
  EXPECT_EQ(fresh.err, (dir / "src/story.txt").string() +
                           ":2:10: error: '€' (U+20AC) is not a character of the screen's "
                           "code page 437\n");
  EXPECT_FALSE(fs::exists(dir / "out"));

  // The same failure with an output folder that is already there: its file keeps its bytes, and
  // the count of 1 shows that no staging folder was left beside it.
  dir.write("old/story", "old");
  EXPECT_EQ(build({(dir / "src").string(), "-o", (dir / "old").string()}).status, 1);
  EXPECT_EQ(dir.read("old/story"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "old"), {}), 1);
}

TEST(BuildCommand, WarningsStillBuild) {
  testing::TempFolder dir;
  dir.write("src/story.txt", "]MISSING[Text.\n");
  Outcome r = build({(dir / "src").string(), "-o", (dir / "out").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("story.txt:1:1: warning: no picture MISSING.txt"), std::string::npos);
  EXPECT_EQ(dir.read("out/story"), "]MISSING[Text.\r");
}

TEST(BuildCommand, UnbuildLeavesOutWhatTheReaderNeverReads) {
  testing::TempFolder dir;
  dir.write("story/story", "Hi.\r");
  dir.write("story/README", "about");
  fs::create_directories(dir / "story/X.PIC");
  Outcome r = unbuild({(dir / "story").string(), "-o", (dir / "src").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find((dir / "story/README").string() +
                       ": warning: left out: the reader never reads it"),
            std::string::npos);
  EXPECT_NE(r.err.find((dir / "story/X.PIC").string() +
                       ": error: is not an ordinary file (a folder, a device or a pipe): the "
                       "reader takes it as missing"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "src"));
  fs::remove(dir / "story/X.PIC");
  EXPECT_EQ(unbuild({(dir / "story").string(), "-o", (dir / "src").string()}).status, 0);
  EXPECT_EQ(dir.read("src/story.txt"), "Hi.\n");
}

// The source folder is read as a story folder is: a link that stays inside it is built, one
// that leads out of it (to a secret beside it, or by an absolute path) is an error naming it,
// and nothing of its target reaches the built story.
TEST(BuildCommand, ALinkOutOfTheSourceFolderIsNotFollowed) {
  testing::TempFolder dir;
  dir.write("secret", "SECRET LINE\n");
  dir.write("src/story.txt", "Once.\n");
  dir.write("src/banner.txt", "end\n");
  dir.write("src/words", "T\nA\nL\n");
  struct Case {
    fs::path target;
    bool builds;
  } cases[] = {
      {"words", true},
      {dir / "src/words", true},
      {"../secret", false},
      {dir / "secret", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    fs::remove(dir / "src/credits.txt");
    fs::create_symlink(c.target, dir / "src/credits.txt");
    fs::remove_all(dir / "out");
    Outcome r = build({(dir / "src").string(), "-o", (dir / "out").string()});
    if (c.builds) {
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(dir.read("out/credits"), std::string("T\0A\0L\0", 6));
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find((dir / "src/credits.txt").string() + ": error: leads outside the source folder"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("SECRET"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

// The story folder is read as the reader reads it: a link that stays inside is unbuilt, one that
// leads out of it (beside it, by an absolute path, a picture that is a link to a folder outside)
// is the error tale check gives it, and nothing of its target is read. A source file that is a
// link out of SRC is replaced by the file written, its target left as it was.
TEST(BuildCommand, UnbuildFollowsNoLinkOutOfTheFolders) {
  testing::TempFolder dir;
  dir.write("secret", "SECRET\r");
  dir.write("story/story", "Hi.\r");
  dir.write("story/words", std::string("T\0A\0L\0", 6));
  fs::create_directories(dir / "elsewhere");
  const std::string outside =
      ": error: leads outside the story folder: the reader does not follow it there";
  struct Case {
    std::string name;
    fs::path target;
    bool unbuilds;
  } cases[] = {
      {"credits", "words", true},
      {"credits", dir / "story/words", true},
      {"credits", "../secret", false},
      {"banner", dir / "secret", false},
      {"MOON.PIC", dir / "elsewhere", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " -> " + c.target.string());
    fs::create_symlink(c.target, dir / "story" / c.name);
    Outcome r = unbuild({(dir / "story").string(), "-o", (dir / "src").string()});
    if (c.unbuilds) {
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(dir.read("src/credits.txt"), "T\nA\nL\n");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find((dir / "story" / c.name).string() + outside + "\n"), std::string::npos)
          << r.err;
      EXPECT_EQ(r.err.find("SECRET"), std::string::npos);
      EXPECT_FALSE(fs::exists(dir / "src"));
    }
    fs::remove(dir / "story" / c.name);
    fs::remove_all(dir / "src");
  }

  fs::create_directories(dir / "src");
  fs::create_symlink("../secret", dir / "src/story.txt");
  Outcome r = unbuild({(dir / "story").string(), "-o", (dir / "src").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("secret"), "SECRET\r");
  EXPECT_FALSE(fs::is_symlink(dir / "src/story.txt"));
  EXPECT_EQ(dir.read("src/story.txt"), "Hi.\n");
}

// A build replaces what an earlier one wrote, whole: a renamed picture's old file goes, in any
// letter case, and so does the staging folder of a run cut off. A folder that holds anything
// else is refused with one line, and that file, like the earlier build, stays untouched.
TEST(BuildCommand, ReplacesAnEarlierBuildAndRefusesAFolderWithOtherFiles) {
  testing::TempFolder dir;
  const std::string src = (dir / "src").string();
  const std::string out = (dir / "out").string();
  dir.write("src/credits.txt", "T\nA\nL\n");
  dir.write("src/story.txt", "]OLD[Text.\n");
  dir.write("src/OLD.txt", "end\n");
  ASSERT_EQ(build({src, "-o", out}).status, 0);
  ASSERT_TRUE(fs::exists(dir / "out/OLD.PIC"));
  dir.write("out/old.pic", "an earlier build's, by the reader's match");
  fs::create_directory(dir / "out/.tale-staging-1");

  fs::rename(dir / "src/OLD.txt", dir / "src/NEW.txt");
  dir.write("src/story.txt", "]NEW[Text.\n");
  Outcome again = build({src, "-o", out});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_FALSE(fs::exists(dir / "out/OLD.PIC"));
  EXPECT_FALSE(fs::exists(dir / "out/old.pic"));
  EXPECT_EQ(dir.read("out/story"), "]NEW[Text.\r");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "out")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".tale-build", "NEW.PIC", "credits", "story"}));

  for (const char* stranger : {"notes.txt", "README", "NEW.PIC.bak"}) {
    dir.write(std::string("out/") + stranger, "mine");
    fs::remove(dir / "src/NEW.txt");
    Outcome refused = build({src, "-o", out});
    EXPECT_EQ(refused.status, 2);
    const std::string refusal = "tale build: '" + out + "' holds '" + stranger +
                                "', which no build wrote: give a new or an empty folder, or "
                                "one that a build made\n";
    EXPECT_TRUE(refused.err.ends_with(refusal)) << refused.err;  // after the source's warnings
    EXPECT_EQ(dir.read(std::string("out/") + stranger), "mine");
    EXPECT_TRUE(fs::exists(dir / "out/NEW.PIC"));  // nothing of the earlier build went either
    fs::remove(dir / "out" / stranger);
    dir.write("src/NEW.txt", "end\n");
  }
}

TEST(BuildCommand, BadInputAndUsage) {
  testing::TempFolder dir;
  dir.write("file", "x");
  dir.write("other/notes.md", "neither a story nor its source");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{(dir / "none").string(), "-o", (dir / "out").string()}, 2},
      {{(dir / "file").string(), "-o", (dir / "out").string()}, 2},
      {{(dir / "other").string(), "-o", (dir / "out").string()}, 2},
      {{(dir / "none").string()}, 2},
      {{}, 2},
      {{"a", "b", "-o", "c"}, 2},
  };
  for (testing::Subcommand command : {runBuildCommand, runUnbuildCommand}) {
    for (const Case& c : cases) {
      Outcome r = testing::runSubcommand(command, c.args);
      EXPECT_EQ(r.status, c.status) << r.err;
      EXPECT_EQ(lines(r.err), 1u) << r.err;
      EXPECT_FALSE(fs::exists(dir / "out"));
    }
  }
}

// A story where its source is wanted is told as such: tale reads it, and unbuild gives its source.
TEST(BuildCommand, AStoryInPlaceOfItsSourceIsRefusedAsOne) {
  testing::TempFolder dir;
  dir.write("story/story", "A story.\r");
  testing::writeZip(dir / "story.zip", {{"STORY", "A story.\r"}});
  for (const char* story : {"story", "story.zip"}) {
    Outcome r = build({(dir / story).string(), "-o", (dir / "out").string()});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(", not a story's source: tale reads it as it is, and tale unbuild"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

}  // namespace
}  // namespace tale::tools
