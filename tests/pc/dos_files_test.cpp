#include "pc/dos_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

#include "support/temp_folder.h"

namespace tale::pc {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::span<uint8_t> bytes(std::array<uint8_t, 64>& buffer) {
  return buffer;
}

TEST(DosFiles, MatchesNamesRegardlessOfCaseFirstInSortedOrder) {
  TempFolder folder;
  folder.write("STORY", "upper");
  folder.write("Castle.pic", "mixed");
  folder.write("castle.PIC", "other");
  DosFiles files(folder.path());
  EXPECT_EQ(files.resolve("story")->filename(), "STORY");
  EXPECT_EQ(files.resolve("CASTLE.PIC")->filename(), "Castle.pic");
  EXPECT_EQ(files.resolve("castle.PIC")->filename(), "castle.PIC") << "an exact match wins";
  EXPECT_FALSE(files.resolve("missing").has_value());
}

TEST(DosFiles, RefusesNamesThatLeaveTheFolder) {
  TempFolder folder;
  TempFolder outside;
  outside.write("secret", "x");
  folder.write("inner", "y");
  fs::create_symlink(outside.path() / "secret", folder.path() / "LINK.PIC");
  fs::create_symlink(folder.path() / "inner", folder.path() / "GOOD.PIC");
  DosFiles files(folder.path());
  for (const char* name :
       {"../secret", "/etc/passwd", "a\\b", "C:STORY", "..", ".", "", "LINK.PIC"}) {
    EXPECT_FALSE(files.resolve(name).has_value()) << name;
    EXPECT_EQ(files.open(name, 0), -1) << name;
  }
  EXPECT_TRUE(files.resolve("GOOD.PIC").has_value()) << "a link inside the folder is fine";
}

TEST(DosFiles, ReadsWritesAndSeeks) {
  TempFolder folder;
  DosFiles files(folder.path());
  int16_t out = files.create("NEW.TXT", 0);
  ASSERT_GE(out, 5);
  std::array<uint8_t, 5> hello = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(files.write(out, hello), 5);
  EXPECT_EQ(files.seek(out, -2, 2), 3u);
  EXPECT_EQ(files.close(out), 0);
  EXPECT_EQ(files.close(out), -1) << "a closed handle";

  int16_t in = files.open("new.txt", 0);
  ASSERT_GE(in, 5);
  std::array<uint8_t, 64> buffer{};
  EXPECT_EQ(files.read(in, bytes(buffer)), 5);
  EXPECT_EQ(files.read(in, bytes(buffer)), 0) << "at the end";
  files.close(in);
  EXPECT_EQ(files.remove("NEW.TXT"), 0);
  EXPECT_EQ(files.open("NEW.TXT", 0), -1);
}

TEST(DosFiles, HostFailuresAreQuietFailures) {
  TempFolder folder;
  fs::create_directory(folder.path() / "story");
  folder.write("locked", "data");
  fs::permissions(folder.path() / "locked", fs::perms::none);
  DosFiles files(folder.path());
  EXPECT_EQ(files.open("story", 0), -1) << "a folder in place of a file";
  if (::geteuid() != 0) {
    EXPECT_EQ(files.open("locked", 0), -1) << "no read permission";
  }
  EXPECT_EQ(files.open("locked", 7), -1) << "no such access code";
  std::array<uint8_t, 64> buffer{};
  EXPECT_EQ(files.read(42, bytes(buffer)), -1);
}

TEST(DosFiles, InjectedReadFaultDeliversPartThenFails) {
  TempFolder folder;
  folder.write("story", "abcdefgh");
  DosFiles files(folder.path());
  files.setFaultHook([](FileOperation op, std::string_view) -> std::optional<uint16_t> {
    if (op == FileOperation::read) return 3;
    return std::nullopt;
  });
  int16_t handle = files.open("story", 0);
  ASSERT_GE(handle, 5);
  std::array<uint8_t, 64> buffer{};
  EXPECT_EQ(files.read(handle, bytes(buffer)), -1);
  EXPECT_EQ(buffer[2], 'c');
  EXPECT_EQ(buffer[3], 0);
  EXPECT_EQ(files.close(handle), 0);
}

TEST(DosFiles, RunsOutOfHandlesQuietly) {
  TempFolder folder;
  folder.write("f", "x");
  DosFiles files(folder.path());
  int opened = 0;
  while (files.open("f", 0) >= 0) ++opened;
  EXPECT_EQ(opened, 15);
}

}  // namespace
}  // namespace tale::pc
