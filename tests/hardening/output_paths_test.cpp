// Where the commands that write folders are pointed: a link on the way that leads nowhere, a
// folder that holds a user's own files. tale never removes or replaces what it did not make.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tale {
namespace {

namespace fs = std::filesystem;
using testing::quoted;
using testing::runTale;

// A story folder and its source, for the commands to read.
void writeStoryAndSource(const testing::TempFolder& dir) {
  dir.write("story/credits", std::string_view("T\0A\0L\0", 6));
  dir.write("story/story", "Once.\r");
  dir.write("story/banner", "\xFF");
  dir.write("src/credits.txt", "T\nA\nL\n");
  dir.write("src/story.txt", "Once.\n");
  dir.write("src/banner.txt", "end\n");
}

size_t lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct Writer {
  const char* what;
  std::string arguments;  // OUT stands for the output folder, DIR for the test's folder
  int status;             // of an output that cannot be written
};

std::string filledIn(std::string arguments, const fs::path& dir, const fs::path& out) {
  for (auto [word, value] : {std::pair{"OUT", out}, std::pair{"DIR", dir}}) {
    for (size_t at = arguments.find(word); at != std::string::npos; at = arguments.find(word)) {
      arguments.replace(at, std::string_view(word).size(), quoted(value.string()));
    }
  }
  return arguments;
}

const Writer writers[] = {
    {"export", "export DIR/story -o OUT", 1},
    {"build", "build DIR/src -o OUT", 1},
    {"unbuild", "unbuild DIR/story -o OUT", 1},
    {"new", "new OUT", 1},
    // A dump folder that cannot be had is one of the reading's options.
    {"a reading's dumps", "--frontend headless --keys n,esc --dump OUT DIR/story", 2},
};

// A link to a drive that is not mounted, as the output or a folder on its way, fails with one
// line that names it, and the link stays as it was, with nothing made anywhere.
TEST(OutputPaths, ALinkThatLeadsNowhereIsAnErrorThatNamesIt) {
  for (const Writer& w : writers) {
    for (const char* below : {"out", ""}) {
      SCOPED_TRACE(std::string(w.what) + " into the link" + (*below ? "'s folder" : ""));
      testing::TempFolder dir;
      writeStoryAndSource(dir);
      fs::create_directory_symlink("/nonexistent/usb", dir / "usb");
      const fs::path out = *below ? dir / "usb" / below : dir / "usb";
      const testing::CommandResult r = runTale(filledIn(w.arguments, dir.path(), out));
      EXPECT_EQ(r.status, w.status) << r.output;
      EXPECT_EQ(lines(r.output), 1u) << r.output;
      EXPECT_NE(r.output.find("'" + (dir / "usb").string() + "' is a link to '/nonexistent/usb'"),
                std::string::npos)
          << r.output;
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "usb")));
      EXPECT_EQ(fs::read_symlink(dir / "usb"), "/nonexistent/usb");
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
      }
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"src", "story", "usb"}));
    }
  }
}

// An export or a build writes only into a new or an empty folder, or one of its own (with its
// marker): a folder of the user's, even one holding only files of the names it writes, is
// refused with one line and kept as it was.
TEST(OutputPaths, AFolderOfTheUsersOwnIsRefusedAndKept) {
  struct Case {
    const char* arguments;
    const char* userFile;
    const char* marker;
  };
  const Case cases[] = {
      {"export DIR/story -o OUT", "index.html", ".tale-export"},
      {"export DIR/story -o OUT", "001.png", ".tale-export"},
      {"build DIR/src -o OUT", "credits", ".tale-build"},
      {"build DIR/src -o OUT", "story", ".tale-build"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arguments) + " over " + c.userFile);
    testing::TempFolder dir;
    writeStoryAndSource(dir);
    dir.write(std::string("out/") + c.userFile, "the user's own");
    const std::string arguments = filledIn(c.arguments, dir.path(), dir / "out");
    const testing::CommandResult refused = runTale(arguments);
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_EQ(lines(refused.output), 1u) << refused.output;
    EXPECT_NE(refused.output.find("no folder that"), std::string::npos) << refused.output;
    EXPECT_EQ(dir.read(std::string("out/") + c.userFile), "the user's own");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), {}), 1);

    // Emptied, the folder is written into and marked; the next run replaces its own output.
    fs::remove(dir / "out" / c.userFile);
    const testing::CommandResult first = runTale(arguments);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / c.marker));
    const testing::CommandResult again = runTale(arguments);
    EXPECT_EQ(again.status, 0) << again.output;
  }
}

}  // namespace
}  // namespace tale
