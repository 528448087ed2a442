// A termination signal ends a run at its next key wait, after everything that the run made
// for its output is taken back; the process then dies of that signal.
#include "base/interruption.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "app/preview.h"
#include "app/run.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "tools/commands.h"
// Last: Xlib's macros (None, Bool, Status, ...) clash with names in the headers above.
#include "support/window_process.h"

namespace tale {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A story of as many pages as its 8,192 bytes can hold (every marker starts a page), so that
// an export of it takes seconds, however fast the machine.
void writeLongStory(const TempFolder& folder) {
  folder.write("credits", std::string("Long\0Nobody\0Now\0", 16));
  std::string story;
  while (story.size() < 8000) story += "]A[Page.\r";
  folder.write("story", story);
}

bool holdsAnything(const fs::path& folder) {
  return fs::exists(folder) && !fs::is_empty(folder);
}

// A run that a signal ends leaves its staging folder to a process of its own: what it made is
// gone once that process is done.
bool comesToHoldNothing(const fs::path& folder) {
  return testing::waitUntil([&] { return !holdsAnything(folder); });
}

TEST(Interruption, ASignalBeforeAKeyWaitEndsTheExportAndTakesBackItsFolders) {
  TempFolder story, out;
  writeLongStory(story);
  const InterruptionGuard guard;
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(pendingInterruption(), SIGTERM);
  std::ostringstream stdOut, stdErr;
  try {
    tools::runExportCommand({story.path().string(), "-o", (out / "made/for/it").string()}, stdOut,
                            stdErr);
    ADD_FAILURE() << "the export ran through";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal, SIGTERM);
  }
  EXPECT_TRUE(comesToHoldNothing(out.path()))
      << "left behind: " << (*fs::directory_iterator(out.path())).path();
}

TEST(Interruption, ASignalBeforeAKeyWaitEndsTheHeadlessReading) {
  TempFolder story;
  writeLongStory(story);
  const InterruptionGuard guard;
  ASSERT_EQ(raise(SIGINT), 0);
  std::ostringstream stdOut, stdErr;
  EXPECT_THROW(app::runCommand({"--frontend", "headless", story.path().string()}, stdOut, stdErr),
               Interrupted);
}

// Every file of the folder, by name, with its bytes.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  std::error_code ec;
  // Files may go while it reads: a detached process removes what an interrupted run left.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    if (entry.is_directory(ec)) {
      contents[fs::relative(entry.path(), folder).string()] = "(a folder)";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    contents[fs::relative(entry.path(), folder).string()] = {std::istreambuf_iterator<char>(in),
                                                             {}};
  }
  return contents;
}

// A signal that came ends each long command at its first look, before its work: it reports
// nothing of what it read, and its output (from an earlier run) stays as it was, with no
// staging folder beside it. The story has a warning for every command to report.
TEST(Interruption, ASignalEndsEveryLongCommandBeforeItsWorkAndLeavesTheOutputAsItWas) {
  TempFolder dir;
  dir.write("story/credits", std::string("T\0A\0L\0", 6));
  dir.write("story/banner", "\xFF");
  dir.write("story/story", "]NOPE[Once.\r");
  dir.write("story/README", "not a story file");
  dir.write("src/credits.txt", "T\nA\nL\n");
  dir.write("src/banner.txt", "end\n");
  dir.write("src/story.txt", "]NOPE[Once.\n");
  dir.write("broken/story.txt", "]NOT CLOSED\n");
  using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);
  struct Case {
    const char* name;
    Command run;
    std::vector<std::string> args;
    bool writes = true;  // run once before, for an earlier output to keep
  } cases[] = {
      {"build", tools::runBuildCommand, {(dir / "src").string(), "-o", (dir / "built").string()}},
      {"unbuild",
       tools::runUnbuildCommand,
       {(dir / "story").string(), "-o", (dir / "unbuilt").string()}},
      {"check", tools::runCheckCommand, {(dir / "story").string()}, false},
      {"export",
       tools::runExportCommand,
       {(dir / "story").string(), "-o", (dir / "exported").string()}},
      {"preview",
       app::runPreviewCommand,
       {(dir / "broken").string(), "--frontend", "terminal"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream stdOut, stdErr;
    const InterruptionGuard guard;
    // An earlier output to keep.
    if (c.writes) {
      (void)c.run(c.args, stdOut, stdErr);
      stdOut.str("");
      stdErr.str("");
    }
    const auto before = contentsOf(dir.path());
    ASSERT_EQ(raise(SIGINT), 0);
    try {
      c.run(c.args, stdOut, stdErr);
      ADD_FAILURE() << "the command ran through";
    } catch (const Interrupted& interrupted) {
      EXPECT_EQ(interrupted.signal, SIGINT);
    }
    EXPECT_EQ(stdErr.str(), "");
    EXPECT_TRUE(testing::waitUntil([&] { return contentsOf(dir.path()) == before; }));
    EXPECT_EQ(contentsOf(dir.path()), before);
  }
}

TEST(Interruption, TheGuardGivesBackTheHandlerItFound) {
  struct sigaction before {};
  sigaction(SIGHUP, nullptr, &before);
  { const InterruptionGuard guard; }
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(before.sa_handler, after.sa_handler);
}

// A signal the guard noted is the guard's: the next run in the process starts with none.
TEST(Interruption, ASignalNotedStaysWithItsGuard) {
  {
    const InterruptionGuard guard;
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_EQ(pendingInterruption(), SIGTERM);
  }
  EXPECT_EQ(pendingInterruption(), 0);
  EXPECT_NO_THROW(throwIfInterrupted());
}

// The whole process: SIGTERM while an export runs. It dies of the signal (its parent sees
// 128 + 15) and leaves neither the export's folders nor a staging folder.
TEST(Interruption, ATerminatedExportDiesOfTheSignalAndLeavesNothing) {
  TempFolder story, out;
  writeLongStory(story);
  const std::string target = (out / "made/out").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(TALE_BINARY, TALE_BINARY, "export", story.path().c_str(), "-o", target.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status)) {
    // It finished first: then the export is whole.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(fs::path(target) / "index.html"));
    GTEST_SKIP() << "the export ended before the signal came";
  }
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(comesToHoldNothing(out.path()));
}

// A window reading sent SIGTERM while it waits for a key: SDL's own wait would sleep through
// the signal, so the window must look for it, and the process dies of it soon after.
TEST(Interruption, ATerminatedWindowReadingDiesOfTheSignal) {
  if (!testing::onPath("Xvfb")) GTEST_SKIP() << "no Xvfb";
  testing::XServer x;
  ASSERT_FALSE(x.display().empty());
  testing::XClient client(x.display());
  ASSERT_TRUE(client.ok());
  TempFolder story;
  writeLongStory(story);
  testing::WindowProcess tale(TALE_BINARY, {"--frontend", "window", story.path()}, x.display(),
                              story / "tale.log");
  // The window up and waiting at the monitor question.
  const std::optional<Window> window = client.waitForWindow("tale");
  ASSERT_TRUE(window) << tale.log();
  ASSERT_TRUE(client.waitFor(testing::litDots, testing::showDeadline, window)) << tale.log();
  ASSERT_TRUE(tale.running());
  tale.signal(SIGTERM);
  const std::optional<int> status = tale.wait();
  ASSERT_TRUE(status.has_value()) << "the window went on after SIGTERM";
  EXPECT_EQ(*status, 128 + SIGTERM);
}

}  // namespace
}  // namespace tale
