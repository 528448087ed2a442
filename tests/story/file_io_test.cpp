/*
 * Checks file reads and writes against real files in temporary folders. A test prepares a folder,
 * makes the call, then compares the bytes, modes or number of entries on disk, where an extra
 * entry betrays a temporary file left behind. Failures come back in a Result, whose message is
 * checked too. The umask is shared by the whole process, so it is put back once the writers are
 * done, while file size limits are set only in a forked child.
 */
#include "story/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace tale::story {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Counts the direct entries of a folder, hidden ones included but not "." and "..", so a stray
// temporary file raises the count.
size_t entries(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(ReadFileHead, TakesAtMostTheLimitAndTellsTheWholeSize) {
  TempFolder dir;
  dir.write("small", "abc");
  dir.write("large", std::string(5000, 'x'));
  const fs::path sparse = dir / "sparse";
  dir.write("sparse", "");
  fs::resize_file(sparse, uint64_t{1} << 30);  // a gigabyte of nothing, read in no time
  struct Case {
    fs::path path;
    size_t bytes;
    uint64_t size;
  } cases[] = {{dir / "small", 3, 3}, {dir / "large", 1024, 5000}, {sparse, 1024, 1u << 30}};
  for (const Case& c : cases) {
    Result<FileHead> head = readFileHead(c.path, 1024);
    ASSERT_TRUE(head) << c.path << ": " << head.error().message;
    EXPECT_EQ(head->bytes.size(), c.bytes) << c.path;
    EXPECT_EQ(head->size, c.size) << c.path;
    // 3 of 3 bytes is complete; 1024 of 5000 is not, nor is the sparse file, whose size still
    // comes back in full as 1073741824.
    EXPECT_EQ(head->complete(), c.bytes == c.size) << c.path;
  }
  EXPECT_EQ(asText(readFileHead(dir / "small", 2)->bytes), "ab");
}

TEST(ReadFileHead, RefusesWhatIsNotARegularFileWithoutWaiting) {
  TempFolder dir;
  // Opening a FIFO for reading normally blocks until a writer opens it, so a plain open would hang
  // this test rather than fail it.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // no writer will ever come
  struct Case {
    fs::path path;
    std::string why;
  } cases[] = {
      {dir.path(), "it is a folder"},
      {dir / "fifo", "it is not a regular file"},
      {"/dev/zero", "it is not a regular file"},
      {dir / "none", "no such file or directory"},
  };
  for (const Case& c : cases) {
    Result<FileHead> head = readFileHead(c.path, 1024);
    ASSERT_FALSE(head) << c.path;
    EXPECT_EQ(head.error().message, c.why) << c.path;
  }
}

TEST(WriteFile, ReplacesTheFileAndLeavesNothingElse) {
  TempFolder dir;
  dir.write("out", "an old and longer text");
  // The old text has 22 bytes and the new one 3, so writing over it without cutting it off would
  // leave 19 old bytes at the end.
  ASSERT_TRUE(writeFile(dir / "out", std::string_view("new")));
  EXPECT_EQ(dir.read("out"), "new");
  EXPECT_EQ(entries(dir.path()), 1u);
  EXPECT_EQ(fs::status(dir / "out").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST(WriteFile, ReplacesALinkAtItsNameInsteadOfFollowingIt) {
  TempFolder dir;
  dir.write("victim", "keep me");
  fs::create_symlink(dir / "victim", dir / "out");
  ASSERT_TRUE(writeFile(dir / "out", std::string_view("written")));
  // The next check cannot replace this one: reading "out" through a surviving link would give
  // "written" too.
  EXPECT_FALSE(fs::is_symlink(dir / "out"));
  EXPECT_EQ(dir.read("out"), "written");
  EXPECT_EQ(dir.read("victim"), "keep me");
}

// A new file gets what the user's umask leaves of 0666, as a file opened with O_CREAT does; a
// file that is replaced keeps its mode.
TEST(WriteFile, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
  TempFolder dir;
  auto modeOf = [](const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    // The mask drops the file type and keeps the permission, set-ID and sticky bits. If stat
    // fails, the zeroed status gives 0, which matches no expected mode.
    return status.st_mode & 07777;
  };
  const mode_t saved = ::umask(077);
  const bool written = writeFile(dir / "private", std::string_view("x")).ok();
  ::umask(022);
  const bool alsoWritten = writeFile(dir / "shared", std::string_view("x")).ok();
  ::umask(saved);
  // Asserted only now because a failed ASSERT returns from the test at once, which would leave the
  // process with a changed umask.
  ASSERT_TRUE(written && alsoWritten);
  EXPECT_EQ(modeOf(dir / "private"), 0600u);
  EXPECT_EQ(modeOf(dir / "shared"), 0644u);

  ::chmod((dir / "shared").c_str(), 0640);
  ASSERT_TRUE(writeFile(dir / "shared", std::string_view("y")).ok());
  EXPECT_EQ(modeOf(dir / "shared"), 0640u);
}

// Threads that make new files at once each give them the umask's mode: none of them may see
// another's umask, as asking the umask by setting it would.
TEST(WriteFile, NewFilesOfManyThreadsAllFollowTheUmask) {
  TempFolder dir;
  // Set before the first thread starts and put back after the last join, since the umask belongs
  // to the process. A new file gets 0666 without the bits of 027, which is 0640.
  const mode_t saved = ::umask(027);
  std::vector<std::thread> writers;
  writers.reserve(4);
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&dir, w] {
      for (int i = 0; i < 100; ++i) {
        (void)writeFile(dir / (std::to_string(w) + "-" + std::to_string(i)), std::string_view("x"));
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  ::umask(saved);
  int others = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    struct stat status {};
    ::stat(entry.path().c_str(), &status);
    others += (status.st_mode & 07777) != 0640;
  }
  EXPECT_EQ(others, 0);
  // Four threads write 100 names each, "0-0" to "3-99". The results of the writes are dropped
  // above, so a failed one shows here as a missing entry.
  EXPECT_EQ(entries(dir.path()), 400u);
}

TEST(WriteFile, FailuresNameTheFileAndLeaveNothingBehind) {
  TempFolder dir;
  fs::create_directory(dir / "taken");
  // The two paths fail for different reasons: the first has no parent folder to write in, the
  // second is itself a folder, which no file can be renamed over.
  for (const fs::path& path : {dir / "missing" / "out", dir / "taken"}) {
    Result<void> written = writeFile(path, std::string_view("text"));
    ASSERT_FALSE(written) << path;
    EXPECT_EQ(written.error().message.rfind("cannot write '" + path.string() + "': ", 0), 0u)
        << written.error().message;
  }
  EXPECT_TRUE(fs::is_directory(dir / "taken"));
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(WriteFile, WritersOfOneFileAtOnceDoNotClash) {
  TempFolder dir;
  const fs::path out = dir / "out";
  // Different lengths and letters make a mixture visible: 2000 b's written over the longer text in
  // a shared temporary file would leave 1000 a's behind them.
  const std::string texts[] = {std::string(3000, 'a'), std::string(2000, 'b')};
  std::vector<int> failures(2, 0);
  auto writer = [&](int w) {
    for (int i = 0; i < 100; ++i) failures[w] += writeFile(out, texts[w]) ? 0 : 1;
  };
  std::thread first(writer, 0);
  std::thread second(writer, 1);
  first.join();
  second.join();
  EXPECT_EQ(failures, (std::vector<int>{0, 0}));
  const std::string last = dir.read("out");
  EXPECT_TRUE(last == texts[0] || last == texts[1]) << last.size();
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(WriteFiles, ASetThatCannotBeCompletedLeavesNoneOfItsFiles) {
  TempFolder dir;
  dir.write("a", "old a");
  fs::create_directory(dir / "c");  // nothing can be renamed over a folder
  const FileToWrite files[] = {{dir / "a", "new a"}, {dir / "b", "new b"}, {dir / "c", "new c"}};
  Result<void> written = writeFiles(files);
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().message.find((dir / "c").string()), std::string::npos);
  // The old "a" does not come back: after a failed set the name is absent rather than holding
  // either text.
  EXPECT_FALSE(fs::exists(dir / "a"));
  EXPECT_FALSE(fs::exists(dir / "b"));
  EXPECT_TRUE(fs::is_directory(dir / "c"));
  EXPECT_EQ(entries(dir.path()), 1u);
}

// A file size limit fails a write part way, as a full disk does, without needing one.
TEST(WriteFiles, AWriteThatFailsPartWayLeavesNoneOfTheSet) {
  TempFolder dir;
  const std::string small(100, 's');
  const std::string large(64 * 1024, 'l');
  // The size limit and the ignored signal would otherwise stay with the test process, so only a
  // child gets them. It leaves by _exit, which runs no destructors, so dir stays for the parent to
  // look at.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ kills the process; when it is ignored, the write fails with EFBIG and can
    // be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The 100 bytes of "small" fit the limit of 16384 and the 65536 of "large" do not, so the
    // message must name "large", yet "small" must be gone too.
    const FileToWrite files[] = {{dir / "small", small}, {dir / "large", large}};
    Result<void> written = writeFiles(files);
    bool named = !written && written.error().message.find("large") != std::string::npos;
    ::_exit(named ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail, or its message names no file";
  EXPECT_EQ(entries(dir.path()), 0u);
}

// A descriptor of a folder, closed at the end of the test.
struct FolderDescriptor {
  explicit FolderDescriptor(const fs::path& folder)
      : fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~FolderDescriptor() { ::close(fd); }
  // A copy would close the same descriptor number twice, and the second close could hit a file
  // opened in between.
  FolderDescriptor(const FolderDescriptor&) = delete;
  FolderDescriptor& operator=(const FolderDescriptor&) = delete;
  int fd;
};

// Many threads fill one folder at once; each file gets its bytes and the umask's mode, and is
// on disk once the folder is synced, a FIFO among them not holding the sync up.
TEST(WriteNewFileAt, ManyThreadsFillOneFolder) {
  TempFolder dir;
  FolderDescriptor folder(dir.path());
  const mode_t saved = ::umask(027);
  std::vector<std::thread> writers;
  std::vector<int> failures(4, 0);
  writers.reserve(failures.size());
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 25; ++i) {
        const std::string name = std::to_string(w) + "-" + std::to_string(i);
        failures[static_cast<size_t>(w)] +=
            writeNewFileAt(folder.fd, name, name + " bytes", dir / name) ? 0 : 1;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  ::umask(saved);
  EXPECT_EQ(failures, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(entries(dir.path()), 100u);
  EXPECT_EQ(dir.read("3-24"), "3-24 bytes");
  struct stat status {};
  ASSERT_EQ(::stat((dir / "0-0").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  Result<void> synced = syncFilesAt(folder.fd, dir.path());
  EXPECT_TRUE(synced) << synced.error().message;
}

// A name that is taken, by a file or by a link, is refused: nothing is replaced, no link is
// followed, and the failure names the file as shown.
TEST(WriteNewFileAt, NeverReplacesOrFollowsWhatIsThere) {
  TempFolder dir;
  dir.write("taken", "old");
  dir.write("target", "the link's target");
  fs::create_symlink(dir / "target", dir / "link");
  // A check with exists() follows the link and would call this name free, while opening with
  // O_CREAT and O_EXCL refuses a link wherever it points.
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  FolderDescriptor folder(dir.path());
  for (const char* name : {"taken", "link", "dangling"}) {
    // The descriptor and the name place the file; the "shown" folder does not exist, and its path
    // serves only for the message.
    Result<void> written = writeNewFileAt(folder.fd, name, "new", dir / "shown" / name);
    ASSERT_FALSE(written) << name;
    EXPECT_EQ(written.error().message.rfind("cannot write '" + (dir / "shown" / name).string(), 0),
              0u)
        << written.error().message;
  }
  EXPECT_EQ(dir.read("taken"), "old");
  EXPECT_EQ(dir.read("target"), "the link's target");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// A file size limit fails the write part way, as a full disk does: no part of the file stays.
TEST(WriteNewFileAt, AWriteThatFailsPartWayLeavesNothing) {
  TempFolder dir;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    FolderDescriptor folder(dir.path());
    // Up to 16384 of the 65536 bytes can be written before the failure, so the empty folder
    // checked below shows that this part did not stay.
    Result<void> written =
        writeNewFileAt(folder.fd, "large", std::string(64 * 1024, 'l'), dir / "large");
    ::_exit(!written && written.error().message.find("large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail, or its message names no file";
  EXPECT_EQ(entries(dir.path()), 0u);
}

}  // namespace
}  // namespace tale::story

namespace tale::story {
namespace {

// Gives each test a temporary folder and an open descriptor of it. dir_ must stay declared before
// folder_, because members are initialised in that order and folder_ opens the path of dir_.
class SaveFileAt : public ::testing::Test {
 protected:
  SaveFileAt() : folder_(::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~SaveFileAt() override { ::close(folder_); }

  Result<void> save(const std::string& name, std::string_view bytes) {
    return saveFileAt(folder_, name, bytes, name + "~", dir_ / name);
  }

  testing::TempFolder dir_;
  int folder_;
};

TEST_F(SaveFileAt, KeepsThePreviousVersionAndItsMode) {
  dir_.write("HILL.txt", "old");
  // Mode 0640 differs from the 0644 that a new file gets under the common umask of 022, so a mode
  // that was not carried over would show.
  fs::permissions(dir_ / "HILL.txt",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(save("HILL.txt", "new"));
  EXPECT_EQ(dir_.read("HILL.txt"), "new");
  EXPECT_EQ(dir_.read("HILL.txt~"), "old");
  EXPECT_EQ(fs::status(dir_ / "HILL.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Only one version back is kept: this save puts "new" in the backup in place of "old".
  ASSERT_TRUE(save("HILL.txt", "newer"));
  EXPECT_EQ(dir_.read("HILL.txt"), "newer");
  EXPECT_EQ(dir_.read("HILL.txt~"), "new");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), {}), 2);
}

TEST_F(SaveFileAt, MakesANewFileWithNothingToKeep) {
  ASSERT_TRUE(save("TREE.txt", "end\n"));
  EXPECT_EQ(dir_.read("TREE.txt"), "end\n");
  EXPECT_FALSE(fs::exists(dir_ / "TREE.txt~"));
}

TEST_F(SaveFileAt, ReadsAFileOfTheFolderButNoLink) {
  testing::TempFolder outside;
  outside.write("target", "theirs");
  dir_.write("HILL.txt", "mine");
  fs::create_symlink(outside / "target", dir_ / "LINK.txt");
  Result<FileHead> read = readFileHeadAt(folder_, "HILL.txt", 100);
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(asText(read->bytes)), "mine");
  Result<FileHead> link = readFileHeadAt(folder_, "LINK.txt", 100);
  ASSERT_FALSE(link);
  EXPECT_EQ(link.error().message, "it is a link, which is not followed");
}

TEST_F(SaveFileAt, RefusesALinkOrAFolderAtTheName) {
  testing::TempFolder outside;
  outside.write("target", "theirs");
  fs::create_symlink(outside / "target", dir_ / "LINK.txt");
  fs::create_directory(dir_ / "DIR.txt");
  for (const std::string name : {"LINK.txt", "DIR.txt"}) {
    Result<void> saved = save(name, "mine");
    ASSERT_FALSE(saved) << name;
    EXPECT_NE(saved.error().message.find(name), std::string::npos) << saved.error().message;
  }
  EXPECT_EQ(outside.read("target"), "theirs");
  EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.txt"));
  // The refusal comes without a backup: a link moved aside before its kind was checked would turn
  // up under this name.
  EXPECT_FALSE(fs::exists(dir_ / "LINK.txt~"));
}

}  // namespace
}  // namespace tale::story
