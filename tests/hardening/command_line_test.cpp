// The built tale command at its limits: bad command lines are one line and status 2, and
// leave no dump folder behind; files the tools cannot read are one line naming the file and
// status 1. Never a crash, a stack trace or a partial output.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tale::app {
namespace {

using testing::quoted;
using testing::runTale;
using testing::TempFolder;
namespace fs = std::filesystem;

size_t lineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// {story} the story folder, {dump} a dump folder that does not exist yet, {file} a plain file.
std::string expand(std::string text, const TempFolder& t) {
  auto put = [&](const std::string& key, const std::string& value) {
    for (size_t at; (at = text.find(key)) != std::string::npos;)
      text.replace(at, key.size(), value);
  };
  put("{story}", quoted((t.path() / "story-folder").string()));
  put("{dump}", quoted((t.path() / "dump").string()));
  put("{file}", quoted((t.path() / "afile").string()));
  return text;
}

TEST(CommandLine, BadOptionsAreOneLineAndStatusTwo) {
  const char* cases[] = {
      "--bogus {story}",
      "-x {story}",
      "--scale 0 --keys esc {story}",
      "--scale 10000 --keys esc --dump {dump} {story}",
      "--scale -1 --keys esc {story}",
      "--scale many --keys esc {story}",
      "--scale",
      "--keys space,warp --dump {dump} {story}",
      "--keys space, --dump {dump} {story}",
      "--keys meta-up --dump {dump} {story}",
      "--keys esc --dump {file} {story}",
      "--keys esc --dump {file}/below {story}",
      "--keys esc --dump /proc/tale-cannot-be-here {story}",
      "--machine vic20 --dump {dump} {story}",
      "--stack 12k --keys esc --dump {dump} {story}",
      "--keys esc {story} {story}",
      "--keys esc {story}/nothing",
      "--frontend window --dump {dump} --frontend headless {story}",
      "--frontend sideways {story}",
      "--frontend terminal --keys space,warp {story}",
      "--stack lots",
      "--colours 8 {story}",
      "--graphics ascii {story}",
      "{story}/nothing",
  };
  for (const char* pattern : cases) {
    TempFolder t;
    t.write("story-folder/story", "Hello.");
    t.write("afile", "x");
    const std::string arguments = expand(pattern, t);
    auto r = runTale(arguments);
    EXPECT_EQ(r.status, 2) << arguments << "\n" << r.output;
    EXPECT_EQ(lineCount(r.output), 1u) << arguments << "\n" << r.output;
    EXPECT_EQ(r.output.rfind("tale: ", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("--help"), std::string::npos) << "says how to get help: " << r.output;
    EXPECT_FALSE(fs::exists(t.path() / "dump")) << "no output folder for " << arguments;
  }
}

// Without a display and with no terminal at either end, no front end can be chosen.
TEST(CommandLine, NoFrontEndAtHandIsOneLineAndStatusTwo) {
  TempFolder t;
  t.write("story-folder/story", "Hello.");
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                              std::string(TALE_BINARY) + "' " +
                              quoted((t.path() / "story-folder").string()) + " 2>&1 </dev/null";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 4096> buffer{};
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    output.append(buffer.data(), n);
  }
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << output;
  EXPECT_EQ(lineCount(output), 1u) << output;
  EXPECT_NE(output.find("--frontend headless"), std::string::npos) << output;
}

// The terminal asked for with no terminal on standard input: nowhere to read, one line and 2.
TEST(CommandLine, TheTerminalAskedForWithoutATerminalIsOneLineAndStatusTwo) {
  TempFolder t;
  t.write("story-folder/story", "Hello.");
  auto r = runTale("--frontend terminal " + quoted((t.path() / "story-folder").string()));
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_EQ(lineCount(r.output), 1u) << r.output;
  EXPECT_NE(r.output.find("--frontend terminal"), std::string::npos) << r.output;
}

TEST(CommandLine, DumpIntoAFolderThatCannotBeWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  TempFolder t;
  t.write("story-folder/story", "Hello.");
  fs::create_directory(t.path() / "locked");
  ::chmod((t.path() / "locked").c_str(), 0500);
  for (const char* dump : {"locked", "locked/below"}) {
    auto r = runTale("--keys esc --dump " + quoted((t.path() / dump).string()) + " " +
                     quoted((t.path() / "story-folder").string()));
    EXPECT_EQ(r.status, 2) << dump << "\n" << r.output;
    EXPECT_EQ(lineCount(r.output), 1u) << r.output;
    EXPECT_TRUE(fs::is_empty(t.path() / "locked")) << "nothing left in it";
  }
  ::chmod((t.path() / "locked").c_str(), 0700);
}

// Files the tools meet that cannot be read: one line that names the file; status 2 for what is
// not a file there, 1 for a story's file that check cannot read.
TEST(CommandLine, ToolsNameTheFileTheyCannotRead) {
  TempFolder t;
  const fs::path story = t.path() / "story-folder";
  t.write("story-folder/story", "]A[Hello.\r");
  t.write("story-folder/credits", std::string("T\0A\0N\0", 6));
  t.write("story-folder/banner", "\xFF");
  t.write("outside", "\xFF");
  fs::create_directory(story / "A.PIC");
  fs::create_directory(t.path() / "folder.PIC");
  struct Case {
    std::string arguments;
    std::string named;  // the file the line must name
    int status;
  } cases[] = {
      {"pic disasm " + quoted((t.path() / "folder.PIC").string()), "folder.PIC", 2},
      {"pic disasm " + quoted((t.path() / "missing.PIC").string()), "missing.PIC", 2},
      {"pic asm " + quoted((t.path() / "folder.PIC").string()) + " -o " +
           quoted((t.path() / "out.PIC").string()),
       "folder.PIC", 2},
      {"check " + quoted(story.string()), "A.PIC", 1},
  };
  for (const Case& c : cases) {
    auto r = runTale(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
    EXPECT_EQ(lineCount(r.output), 1u) << c.arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(c.named), std::string::npos) << r.output;
  }
  EXPECT_FALSE(fs::exists(t.path() / "out.PIC")) << "no partial output file";

  // A picture name that is a link out of the folder, and a story that is a folder.
  fs::remove(story / "A.PIC");
  fs::create_symlink(t.path() / "outside", story / "A.PIC");
  auto linked = runTale("check " + quoted(story.string()));
  EXPECT_EQ(linked.status, 1) << linked.output;
  EXPECT_EQ(lineCount(linked.output), 1u) << linked.output;
  EXPECT_NE(linked.output.find("outside the story folder"), std::string::npos) << linked.output;
  fs::remove(story / "story");
  fs::create_directory(story / "story");
  auto folder = runTale("check " + quoted(story.string()));
  EXPECT_EQ(folder.status, 1) << folder.output;
  EXPECT_NE(folder.output.find("story"), std::string::npos) << folder.output;
  EXPECT_NE(folder.output.find("folder"), std::string::npos) << folder.output;
}

}  // namespace
}  // namespace tale::app
