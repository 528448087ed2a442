// What tale says of the words of its command line: help for every command within an 80-column
// terminal, "help" as a command, a misspelt command named with the one meant, and refused
// values named with the values they may be.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "support/temp_folder.h"

namespace tale::app {
namespace {

struct Said {
  int status;
  std::string out;
  std::string err;
};

Said run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = runCommand(args, out, err);
  return {status, out.str(), err.str()};
}

// Columns of UTF-8 text: the bytes that begin a character.
size_t columns(const std::string& line) {
  size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

TEST(CommandWords, EveryHelpFitsEightyColumnsWithRealSections) {
  for (const std::string command :
       {"", "pic", "check", "export", "build", "unbuild", "new", "preview", "edit"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args;
    if (!command.empty()) args.push_back(command);
    args.emplace_back("--help");
    const Said help = run(args);
    ASSERT_EQ(help.status, 0) << help.err;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(columns(line), 80u) << line;
      // A section's title is capitals alone, with no colon after it.
      if (!line.empty() && line.front() != ' ') {
        EXPECT_NE(line.back(), ':') << line;
      }
    }
    EXPECT_NE(help.out.find("\nEXIT STATUS\n"), std::string::npos);
  }
}

TEST(CommandWords, HelpIsACommand) {
  const Said help = run({"help"});
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out, run({"--help"}).out);
  const Said build = run({"help", "build"});
  EXPECT_EQ(build.status, 0) << build.err;
  EXPECT_EQ(build.out, run({"build", "--help"}).out);
}

// Where a folder of that name is there, it is read as ever.
TEST(CommandWords, AFolderNamedLikeACommandIsStillAFolder) {
  testing::TempFolder here;
  here.write("biuld/story", "Text.\r");
  const std::string folder = (here / "biuld").string();
  const Said read = run({"--frontend", "headless", "--monitor", "composite", "--keys",
                         "enter,enter,enter,enter", folder});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.err.find("did you mean"), std::string::npos) << read.err;
}

TEST(CommandWords, RefusalsSayWhatWasMeantInWordsOfTheirOwn) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"biuld", "mystory", "-o", "x"},
       "tale: 'biuld' is no command, folder or zip archive: did you mean 'build'? (try 'tale "
       "--help')\n"},
      {{"--scale", "x"},
       "tale: --scale: a whole number from 1 to 8, not 'x' (try 'tale --help')\n"},
      {{"--frontend", "tv"},
       "tale: --frontend: 'tv' is none of auto, window, terminal, headless or web (try 'tale "
       "--help')\n"},
      {{"--aspect", "maybe"},
       "tale: --aspect: 'maybe' is neither on nor off (try 'tale --help')\n"},
      {{"/no/such/a", "/no/such/b", "/no/such/c"},
       "tale: unexpected arguments: /no/such/b /no/such/c (try 'tale --help')\n"},
      {{"export", "x", "-o", "y", "--scale", "0"},
       "tale export: --scale: a whole number from 1 to 8, not '0' (try 'tale export --help')\n"},
      {{"pic", "asm", "/no/such.txt", "-o", "/no/such.PIC"},
       "tale pic: cannot read '/no/such.txt': no such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Said refused = run(c.args);
    EXPECT_EQ(refused.err, c.err);
    EXPECT_NE(refused.status, 0);
  }
}

}  // namespace
}  // namespace tale::app
