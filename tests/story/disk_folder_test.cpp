/*
 * Makes story folders with links, pipes and devices in them and checks what DiskFolder opens,
 * creates or removes by name. Names whose links end outside the folder, or pass outside on the
 * way, must be refused. The link tests run once for each BeneathLookup, so both ways of looking up
 * a name must give the same answers. A helper turns each open into a short text, either the file's
 * content or the reason for the failure.
 */
#include "story/disk_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace tale::story {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// What a name gave: the file's text, or why there was none.
std::string outcome(pc::StorySource& source, std::string_view name) {
  pc::OpenedFile opened = source.open(name, pc::FileAccess::read);
  if (!opened.file) {
    // Indexed by the number of the OpenFailure, so the words must stand in the order of that enum;
    // a value added in its middle would shift the labels behind it.
    constexpr const char* failures[] = {"none",        "bad name", "missing", "outside",
                                        "not regular", "denied",   "failed"};
    return std::string("(") + failures[static_cast<int>(opened.failure)] + ")";
  }
  auto bytes = pc::readUpTo(*opened.file, 64);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "(read failed)";
}

// The parameter picks how names are looked up, and gtest builds new folders for each run of a
// test.
class Beneath : public ::testing::TestWithParam<BeneathLookup> {
 protected:
  TempFolder outside;  // holds the story folder's alias and a secret
  TempFolder folder;
};

TEST_P(Beneath, LinksThatStayInsideWorkAndNoneLeads) {
  outside.write("secret", "outside");
  const fs::path alias = outside / "alias";
  fs::create_directory_symlink(folder.path(), alias);
  folder.write("inner", "inside");
  folder.write("sub/deep", "deep");
  fs::create_directory_symlink(outside.path(), folder / "away");
  // The canonical path holds no links itself, so ABSOLUTE.PIC tests an absolute target alone,
  // apart from the alias.
  const std::string in = fs::canonical(folder.path()).string();
  const std::string out = outside.path().string();
  // For a folder /tmp/x this gives "../x", which leads straight back to the folder itself.
  const std::string back = "../" + folder.path().filename().string();
  struct Case {
    std::string name, target, expected;
  };
  // Absolute targets are fine as long as they end inside, directly or by the alias. LOOP.PIC
  // points at itself and HERE.PIC at the folder, so they fail for reasons other than leaving it.
  const std::vector<Case> cases = {
      {"GOOD.PIC", "inner", "inside"},
      {"DEEP.PIC", "sub/deep", "deep"},
      {"UPDOWN.PIC", "sub/../inner", "inside"},
      {"CHAIN.PIC", "GOOD.PIC", "inside"},
      {"ABSOLUTE.PIC", in + "/inner", "inside"},
      {"ALIASED.PIC", alias.string() + "/inner", "inside"},
      {"OUT.PIC", out + "/secret", "(outside)"},
      {"DOTDOT.PIC", "../" + outside.path().filename().string() + "/secret", "(outside)"},
      {"AWAY.PIC", "away/secret", "(outside)"},
      {"MAGIC.PIC", "/proc/self/root" + out + "/secret", "(outside)"},
      // Out of the folder and back in again: the lookup never leaves, so this is refused.
      {"BACK.PIC", back + "/inner", "(outside)"},
      {"LOOP.PIC", "LOOP.PIC", "(failed)"},
      {"DANGLING.PIC", "nothing", "(missing)"},
      {"HERE.PIC", ".", "(not regular)"},
  };
  // A link can be made before its target exists, so the loop and the dangling one need no special
  // steps.
  for (const Case& c : cases) fs::create_symlink(c.target, folder / c.name);
  // Opened by the alias, so the story folder's own path is a link too, and that must not count as
  // leaving it.
  DiskFolder source(alias, GetParam());
  for (const Case& c : cases) EXPECT_EQ(outcome(source, c.name), c.expected) << c.name;
  EXPECT_EQ(outcome(source, "good.pic"), "inside") << "through a link found by its case";
}

// One thread swaps KITE.PIC between the story's file and a link to a file outside, while the
// other reads it again and again: no read may come from outside.
TEST_P(Beneath, ASwappedLinkIsNeverFollowedOut) {
  outside.write("secret", "outside");
  folder.write("KITE.PIC", "inside");
  fs::create_symlink(outside / "secret", folder / "SWAP");
  DiskFolder source(folder.path(), GetParam());
  std::atomic<bool> done = false;
  std::atomic<long> swaps = 0;
  std::thread swapper([&] {
    int dir = ::open(folder.path().c_str(), O_PATH | O_DIRECTORY);
    while (!done) {
      // The exchange is atomic: KITE.PIC exists at each moment, as the file or as the link, so the
      // reader does not find it missing between two renames.
      if (::renameat2(dir, "KITE.PIC", dir, "SWAP", RENAME_EXCHANGE) == 0) ++swaps;
    }
    ::close(dir);
  });
  int inside = 0, fromOutside = 0, refused = 0;
  // Each read adds to at most one count; any other outcome is left uncounted.
  for (int i = 0; i < 20000; ++i) {
    std::string got = outcome(source, "KITE.PIC");
    inside += got == "inside";
    fromOutside += got == "outside";
    refused += got == "(outside)";
  }
  // Must come before the join, or the swapper would loop for ever. No ASSERT stands between the
  // thread's start and the join, as leaving early would destroy a running thread and end the
  // program.
  done = true;
  swapper.join();
  EXPECT_EQ(fromOutside, 0);
  // Together with the check below this shows that the reads met both states; without it, a swap
  // that did not work would pass unnoticed.
  EXPECT_GT(inside, 0);
  EXPECT_GT(refused, 0) << "the link was in place at times (" << swaps << " swaps)";
}

INSTANTIATE_TEST_SUITE_P(DiskFolder, Beneath,
                         ::testing::Values(BeneathLookup::kernelWhereItCan,
                                           BeneathLookup::walkOnly),
                         [](const auto& info) {
                           // gtest needs a different name for each value, so a third lookup would
                           // need its own name here.
                           return info.param == BeneathLookup::walkOnly ? "Walk" : "Kernel";
                         });

TEST(DiskFolder, PipesAndDevicesAreNotFilesAndDoNotBlock) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "story").c_str(), 0644), 0);
  // Making a device node takes root's rights, so that part is left out for other users.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::mknod((folder / "NULL.PIC").c_str(), S_IFCHR | 0644, ::makedev(1, 3)), 0);
  }
  DiskFolder source(folder.path());
  // Opened without O_NONBLOCK, a pipe with no writer would wait here for ever.
  EXPECT_EQ(outcome(source, "story"), "(not regular)");
  // Opening a pipe for writing waits for a reader in the same way, so this direction is tried as
  // well.
  EXPECT_EQ(source.open("story", pc::FileAccess::write).failure, pc::OpenFailure::notRegular)
      << "a pipe with no reader";
  if (root) {
    EXPECT_EQ(outcome(source, "null.pic"), "(not regular)");
  }
  EXPECT_FALSE(source.remove("story")) << "only ordinary files are removed";
}

TEST(DiskFolder, CreatesNoFileOutsideThroughALink) {
  TempFolder outside;
  TempFolder folder;
  // The target does not exist yet: a plain open that creates files would follow the link and make
  // it there.
  fs::create_symlink(outside / "victim", folder / "OUT.PIC");
  DiskFolder source(folder.path());
  EXPECT_EQ(source.create("OUT.PIC").failure, pc::OpenFailure::outside);
  EXPECT_FALSE(fs::exists(outside / "victim"));
  EXPECT_FALSE(source.remove("OUT.PIC")) << "a link is not removed";
  // The refused removal must leave the link itself in place, not just report failure.
  EXPECT_TRUE(fs::is_symlink(folder / "OUT.PIC"));
}

}  // namespace
}  // namespace tale::story
