#include "tools/staged_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "base/interruption.h"

#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace tale::tools {
namespace {

namespace fs = std::filesystem;

constexpr FolderMarker marker{".tale-test", "a test's\n"};

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The staging folders in `folder`, as a run writing there makes them.
size_t stagingFolders(const fs::path& folder) {
  return static_cast<size_t>(std::ranges::count_if(namesIn(folder), [](const std::string& name) {
    return name.find(".tale-staging-") != std::string::npos;
  }));
}

// A run that writes `files` into its staging folder for `target` and dies there, as a kill
// leaves it: no destructor runs, and its lock goes with the process.
void killedRun(const fs::path& target, const FolderMarker* mark,
               const std::vector<std::string>& files) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto staged = StagedFolder::open(target, mark);
    if (!staged) ::_exit(1);
    for (const std::string& name : files) {
      if (!(*staged)->write(name, "new")) ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

Result<void> writeAndCommit(const fs::path& target, const FolderMarker* mark,
                            const std::vector<std::string>& files) {
  auto staged = StagedFolder::open(target, mark);
  if (!staged) return Failure{staged.error().message};
  for (const std::string& name : files) {
    if (Result<void> written = (*staged)->write(name, "new"); !written) return written;
  }
  return (*staged)->commit();
}

// The staging folders that killed runs left, beside a new target and inside an existing one,
// go with the next run that writes there; one whose run still works stays. An output of its
// own is replaced whole: the earlier one's files all go, the new ones are all there.
TEST(StagedFolder, TheStagingFoldersOfKilledRunsGoWithTheNextRun) {
  struct Case {
    const char* what;
    const FolderMarker* mark;
    bool targetThere;
  };
  const Case cases[] = {
      {"a new folder", nullptr, false},
      {"files joining a folder's", nullptr, true},
      {"an output of its own replaced", &marker, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder dir;
    const fs::path target = dir / "out";
    if (c.targetThere) {
      dir.write("out/old.txt", "old");
      if (c.mark) dir.write("out/.tale-test", "earlier");
    }
    const fs::path where = c.targetThere && !c.mark ? target : dir.path();
    // Each run takes away the staging folders of those killed before it.
    for (int kill = 0; kill < 3; ++kill) killedRun(target, c.mark, {"a.txt", "b.txt"});
    ASSERT_EQ(stagingFolders(where), 1u);
    if (c.targetThere) {
      EXPECT_EQ(dir.read("out/old.txt"), "old");
    }

    // A run that is still at work, this one, keeps its staging folder.
    auto working = StagedFolder::open(target, c.mark);
    ASSERT_TRUE(working);
    ASSERT_TRUE(writeAndCommit(target, c.mark, {"a.txt", "b.txt"}));
    EXPECT_EQ(stagingFolders(where), 1u);
    EXPECT_EQ(dir.read("out/a.txt"), "new");
    EXPECT_EQ(dir.read("out/b.txt"), "new");
    std::vector<std::string> expected = {"a.txt", "b.txt"};
    if (c.mark) expected.insert(expected.begin(), ".tale-test");
    if (c.targetThere && !c.mark) expected.push_back("old.txt");
    if (where == target) expected.insert(expected.begin(), namesIn(target).front());
    EXPECT_EQ(namesIn(target), expected);
    working->reset();
    EXPECT_EQ(stagingFolders(where), 0u);
  }
}

// A run that a signal ends leaves its staging folder to a process of its own: the run's
// descriptors are not that process's (a pipe to the run's output ends when the run does), and
// once it is done nothing the run made is left, the target as it was before the run, or after a
// committed swap as the run made it.
TEST(StagedFolder, ARunThatASignalEndsLeavesNothingOnceItsFolderIsRemoved) {
  struct Case {
    const char* what;
    const FolderMarker* mark;
    bool targetThere;
    bool committed;
  };
  const Case cases[] = {
      {"a new folder in folders made for it", nullptr, false, false},
      {"files joining a folder's", nullptr, true, false},
      {"an output of its own to replace", &marker, true, false},
      {"an output of its own replaced", &marker, true, true},
  };
  std::vector<std::string> files;
  for (int i = 0; i < 2000; ++i) files.push_back("P" + std::to_string(i) + ".PIC");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder dir;
    const fs::path target = c.targetThere ? dir / "out" : dir / "made" / "deeper" / "out";
    if (c.targetThere) {
      dir.write("out/old.txt", "old");
      if (c.mark) dir.write("out/.tale-test", "earlier");
    }
    const std::vector<std::string> before =
        c.targetThere ? namesIn(target) : std::vector<std::string>{};
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK), 0);
    {
      InterruptionGuard guard;
      auto staged = StagedFolder::open(target, c.mark);
      ASSERT_TRUE(staged);
      for (const std::string& name : files) ASSERT_TRUE((*staged)->write(name, "new"));
      if (c.committed) {
        ASSERT_TRUE((*staged)->commit());
      }
      ASSERT_EQ(std::raise(SIGINT), 0);
      staged->reset();
    }
    ::close(pipeEnds[1]);
    char byte = 0;
    EXPECT_EQ(::read(pipeEnds[0], &byte, 1), 0) << "the remover holds the run's pipe";
    ::close(pipeEnds[0]);
    const fs::path where = c.targetThere && !c.mark ? target : target.parent_path();
    EXPECT_TRUE(testing::waitUntil(
        [&] { return c.targetThere ? stagingFolders(where) == 0 : !fs::exists(dir / "made"); }));
    EXPECT_EQ(namesIn(dir.path()),
              c.targetThere ? std::vector<std::string>{"out"} : std::vector<std::string>{});
    if (c.committed) {
      EXPECT_EQ(namesIn(target).size(), files.size() + 1);
      EXPECT_EQ(dir.read("out/P1999.PIC"), "new");
    } else if (c.targetThere) {
      EXPECT_EQ(namesIn(target), before);
      EXPECT_EQ(dir.read("out/old.txt"), "old");
    }
  }
}

}  // namespace
}  // namespace tale::tools
