#include "app/story_folder.h"

#include "story/disk_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "app/run.h"
#include "support/subcommand.h"
#include "support/temp_folder.h"
#include "tools/commands.h"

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
  story::DiskFolder source(story.path());
  EXPECT_EQ(storyTitle(source), "");
  story.write("credits", "  Caf\x82 Tales \0Me\0x\0"s);
  EXPECT_EQ(storyTitle(source), "Caf\xC3\xA9 Tales");
  story.write("credits", std::string(80, 'A'));
  EXPECT_EQ(storyTitle(source).size(), 60u) << "only what the reader reads";
}

// A folder with none of credits, banner and story is a wrong folder (here one that holds a
// story's sources): reading or exporting it is refused in one line, with nothing written. One
// of the three is enough to read as before, with the fallbacks for the others.
TEST(StoryFolder, AFolderWithoutAnyStoryFileIsRefused) {
  struct Case {
    std::vector<std::string> files;
    bool story;
  };
  const Case cases[] = {
      {{}, false},         {{"story.txt", "credits.txt", "KITE.txt", "KITE.PIC"}, false},
      {{"credits"}, true}, {{"BANNER"}, true},
      {{"story"}, true},
  };
  for (const Case& c : cases) {
    testing::TempFolder folder;
    std::string names;
    for (const std::string& name : c.files) {
      folder.write(name, "\xFF");
      names += name + " ";
    }
    SCOPED_TRACE(names);
    std::ostringstream out, err;
    int read = runCommand({"--frontend", "headless", "--keys", "esc,esc,esc", "--dump",
                           (folder / "dump").string(), folder.path().string()},
                          out, err);
    testing::Outcome exported = testing::runSubcommand(
        tools::runExportCommand, {folder.path().string(), "-o", (folder / "pages").string()});
    if (c.story) {
      EXPECT_EQ(read, 0) << err.str();
      EXPECT_EQ(exported.status, 0) << exported.err;
      continue;
    }
    EXPECT_EQ(read, 2);
    EXPECT_EQ(exported.status, 2);
    for (const std::string& message : {err.str(), exported.err}) {
      EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
      EXPECT_NE(message.find("'" + folder.path().string() + "' is not a story folder"),
                std::string::npos)
          << message;
      EXPECT_NE(message.find("credits, banner and story"), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(folder / "dump"));
    EXPECT_FALSE(fs::exists(folder / "pages"));
  }
}

// A story file that is there but cannot be read reads as a missing one, as the reader has it,
// and tale says which file and why, once, however often the reader asks for it.
TEST(StoryFolder, AFileThatCannotBeReadIsOneLineAndTheReadingGoesOn) {
  struct Case {
    std::string file;
    std::string why;
  };
  std::vector<Case> cases = {
      {"story", "it is not an ordinary file (a folder, a device or a pipe)"}};
  // Mode 000 keeps no one out who may read anything.
  if (::geteuid() != 0) cases.push_back({"credits", "permission denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testing::TempFolder folder;
    for (const char* name : {"credits", "banner", "story"}) folder.write(name, "\xFF");
    if (c.file == "story") {
      fs::remove(folder / "story");
      fs::create_directory(folder / "story");
    } else {
      fs::permissions(folder / c.file, fs::perms::none);
    }
    std::ostringstream out, err;
    const int read = runCommand({"--frontend", "headless", "--monitor", "composite", "--keys",
                                 "enter,enter,enter,enter", folder.path().string()},
                                out, err);
    EXPECT_EQ(read, 0) << err.str();
    const std::string line = "tale: cannot read the story's file '" + c.file + "': " + c.why +
                             "; the reader takes it as missing\n";
    EXPECT_EQ(err.str(), line);
  }
}

}  // namespace
}  // namespace tale::app
