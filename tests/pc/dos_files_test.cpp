/*
 * Runs the DOS-style file calls of DosFiles against story sources on disk and in memory. The
 * parameterized tests put the same files into each kind of source through makeSource and expect
 * the same answers from all; the plain tests cover writing, the read-only memory source, host
 * failures, injected faults and the handle limit. Failure comes back as -1, or as an empty
 * optional from seek, and the first handle given out is 5.
 */
#include "pc/dos_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "story/disk_folder.h"
#include "story/memory_folder.h"
#include "support/temp_folder.h"

namespace tale::pc {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The span only borrows the array, so the buffer must outlive the call that fills it; its full 64
// bytes are offered to each read.
std::span<uint8_t> bytes(std::array<uint8_t, 64>& buffer) {
  return buffer;
}

// sourceName uses the value as an index into its table of names, so the order here and there must
// agree and a new kind needs an entry in both.
enum class SourceKind { disk, diskWalk, memory };

// The same files in each kind of story source.
std::shared_ptr<StorySource> makeSource(SourceKind kind, const TempFolder& folder,
                                        const std::vector<story::FileBytes>& files) {
  // The memory source takes the files directly and leaves the temporary folder untouched. Both
  // disk kinds write them out first and differ only in how a name is looked up beneath the folder.
  if (kind == SourceKind::memory) return std::make_shared<story::MemoryFolder>(files);
  for (const story::FileBytes& f : files)
    folder.write(f.name, std::string(f.bytes.begin(), f.bytes.end()));
  return std::make_shared<story::DiskFolder>(
      folder.path(), kind == SourceKind::disk ? story::BeneathLookup::kernelWhereItCan
                                              : story::BeneathLookup::walkOnly);
}

story::FileBytes file(std::string name, std::string_view text) {
  return {std::move(name), {text.begin(), text.end()}};
}

// Folds failures into the text, so one comparison covers open and read: "(none)" when the open
// fails, "(failed)" when the read does. It reads once, so contents beyond 64 bytes would come back
// cut short.
std::string readAll(DosFiles& files, std::string_view name) {
  int16_t handle = files.open(name, 0);
  if (handle < 0) return "(none)";
  std::array<uint8_t, 64> buffer{};
  int16_t n = files.read(handle, bytes(buffer));
  // Closed before the result is looked at, so a failed read does not keep its handle.
  files.close(handle);
  return n < 0 ? "(failed)" : std::string(buffer.begin(), buffer.begin() + n);
}

class EverySource : public ::testing::TestWithParam<SourceKind> {
 protected:
  TempFolder folder;
};

TEST_P(EverySource, MatchesNamesRegardlessOfCaseFirstInSortedOrder) {
  // Two names differ only in case, so the disk kinds need a case-sensitive file system to hold
  // both.
  auto source = makeSource(
      GetParam(), folder,
      {file("STORY", "upper"), file("castle.PIC", "other"), file("Castle.pic", "mixed")});
  // Capitals sort before small letters, which puts "Castle.pic" ahead of "castle.PIC".
  // "CASTLE.PIC" matches neither exactly and therefore gets the first, "mixed".
  EXPECT_EQ(source->names(), (std::vector<std::string>{"Castle.pic", "STORY", "castle.PIC"}));
  DosFiles files(source);
  EXPECT_EQ(readAll(files, "story"), "upper");
  EXPECT_EQ(readAll(files, "CASTLE.PIC"), "mixed");
  EXPECT_EQ(readAll(files, "castle.PIC"), "other") << "an exact match wins";
  EXPECT_EQ(readAll(files, "missing"), "(none)");
  OpenedFile opened = source->open("CASTLE.pic", FileAccess::read);
  EXPECT_EQ(opened.name, "Castle.pic") << "the name found is told";
  EXPECT_EQ(source->open("missing", FileAccess::read).failure, OpenFailure::missing);
}

TEST_P(EverySource, RefusesNamesThatAreNotPlain) {
  auto source = makeSource(GetParam(), folder, {file("STORY", "s")});
  DosFiles files(source);
  for (const char* name : {"../secret", "/etc/passwd", "a\\b", "C:STORY", "..", ".", ""}) {
    EXPECT_EQ(files.open(name, 0), -1) << name;
    EXPECT_EQ(source->open(name, FileAccess::read).failure, OpenFailure::badName) << name;
  }
  // The refused opens used up no handle, so the first good one is still 5.
  EXPECT_EQ(files.open("STORY", 0), 5);
}

TEST_P(EverySource, SeeksAndReadsAsTheDosCallsDo) {
  std::string big(70000, 'a');
  big[69999] = 'z';
  auto source = makeSource(GetParam(), folder, {file("BIG", big)});
  DosFiles files(source);
  int16_t handle = files.open("big", 0);
  ASSERT_GE(handle, 5);
  // Origin 2 counts from the end, 1 from the current position and 0 from the start. One step back
  // from 70000 is 69999, the last byte, so the next read delivers just the 'z'.
  EXPECT_EQ(files.seek(handle, 0, 2), 70000u) << "positions beyond 16 bits";
  EXPECT_EQ(files.seek(handle, -1, 1), 69999u);
  std::array<uint8_t, 64> buffer{};
  EXPECT_EQ(files.read(handle, bytes(buffer)), 1);
  EXPECT_EQ(buffer[0], 'z');
  EXPECT_EQ(files.seek(handle, 10, 2), 70010u) << "beyond the end, as on a disk";
  EXPECT_EQ(files.read(handle, bytes(buffer)), 0);
  EXPECT_FALSE(files.seek(handle, -1, 0).has_value()) << "before the start";
  EXPECT_FALSE(files.seek(handle, 0, 3).has_value()) << "no such origin";
  EXPECT_EQ(files.close(handle), 0);
  EXPECT_EQ(source->open("BIG", FileAccess::read).file->size(), 70000u);
}

std::string sourceName(const ::testing::TestParamInfo<SourceKind>& info) {
  constexpr std::array<const char*, 3> names = {"Disk", "DiskWalk", "Memory"};
  return names[static_cast<size_t>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(DosFiles, EverySource,
                         ::testing::Values(SourceKind::disk, SourceKind::diskWalk,
                                           SourceKind::memory),
                         sourceName);

TEST(DosFiles, ReadsWritesAndSeeks) {
  TempFolder folder;
  DosFiles files(story::diskFolder(folder.path()));
  int16_t out = files.create("NEW.TXT", 0);
  ASSERT_GE(out, 5);
  std::array<uint8_t, 5> hello = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(files.write(out, hello), 5);
  // Two back from the end of five bytes is position 3.
  EXPECT_EQ(files.seek(out, -2, 2), 3u);
  EXPECT_EQ(files.close(out), 0);
  EXPECT_EQ(files.close(out), -1) << "a closed handle";

  int16_t in = files.open("new.txt", 0);
  ASSERT_GE(in, 5);
  std::array<uint8_t, 64> buffer{};
  EXPECT_EQ(files.read(in, bytes(buffer)), 5);
  EXPECT_EQ(files.read(in, bytes(buffer)), 0) << "at the end";
  files.close(in);
  // Both earlier handles are closed, so 5 is free again. The file keeps its first spelling on
  // disk, which the size check relies on.
  EXPECT_EQ(files.create("new.txt", 0), 5) << "an existing file of any case is emptied";
  EXPECT_EQ(fs::file_size(folder / "NEW.TXT"), 0u);
  files.close(5);
  EXPECT_EQ(files.remove("NEW.TXT"), 0);
  EXPECT_EQ(files.open("NEW.TXT", 0), -1);
}

TEST(DosFiles, TheMemoryFolderIsReadOnly) {
  DosFiles files(std::make_shared<story::MemoryFolder>(std::vector{file("story", "text")}));
  EXPECT_EQ(files.create("story", 0), -1);
  EXPECT_EQ(files.create("NEW", 0), -1);
  EXPECT_EQ(files.open("story", 1), -1) << "write only";
  EXPECT_EQ(files.open("story", 2), -1) << "read and write";
  EXPECT_EQ(files.remove("story"), -1);
  // The refused calls must also have left the contents as they were.
  EXPECT_EQ(readAll(files, "story"), "text");
}

TEST(DosFiles, HostFailuresAreQuietFailures) {
  TempFolder folder;
  fs::create_directory(folder.path() / "story");
  folder.write("locked", "data");
  fs::permissions(folder.path() / "locked", fs::perms::none);
  DosFiles files(story::diskFolder(folder.path()));
  EXPECT_EQ(files.open("story", 0), -1) << "a folder in place of a file";
  EXPECT_EQ(files.remove("story"), -1) << "a folder is not removed";
  // Root reads a file whatever its permission bits say, so the check holds only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(files.open("locked", 0), -1) << "no read permission";
  }
  EXPECT_EQ(files.open("locked", 7), -1) << "no such access code";
  std::array<uint8_t, 64> buffer{};
  EXPECT_EQ(files.read(42, bytes(buffer)), -1);

  // A source can be made over a folder that does not exist; the failure shows only in the calls,
  // and the list of names is empty.
  DosFiles nowhere(story::diskFolder(folder / "no such folder"));
  EXPECT_EQ(nowhere.open("story", 0), -1);
  EXPECT_EQ(nowhere.create("story", 0), -1);
  EXPECT_TRUE(nowhere.source().names().empty());
}

TEST(DosFiles, InjectedReadFaultDeliversPartThenFails) {
  TempFolder folder;
  folder.write("story", "abcdefgh");
  DosFiles files(story::diskFolder(folder.path()));
  // A number from the hook makes the call fail after that many bytes; nullopt lets it go ahead as
  // usual.
  files.setFaultHook([](FileOperation op, std::string_view) -> std::optional<uint16_t> {
    if (op == FileOperation::read) return 3;
    return std::nullopt;
  });
  int16_t handle = files.open("story", 0);
  ASSERT_GE(handle, 5);
  std::array<uint8_t, 64> buffer{};
  // The result is -1 although "abc" has already reached the buffer, so a caller cannot take a
  // failed read to mean an untouched buffer.
  EXPECT_EQ(files.read(handle, bytes(buffer)), -1);
  EXPECT_EQ(buffer[2], 'c');
  EXPECT_EQ(buffer[3], 0);
  EXPECT_EQ(files.close(handle), 0);
}

TEST(DosFiles, RunsOutOfHandlesQuietly) {
  TempFolder folder;
  folder.write("f", "x");
  DosFiles files(story::diskFolder(folder.path()));
  int opened = 0;
  while (files.open("f", 0) >= 0) ++opened;
  // DOS gives a program 20 handles by default, the first five taken by the standard devices, which
  // leaves 15. Nothing is closed in the loop, so only a refused open ends it.
  EXPECT_EQ(opened, 15);
}

}  // namespace
}  // namespace tale::pc
