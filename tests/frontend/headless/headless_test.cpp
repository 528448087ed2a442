#include "frontend/headless/headless_host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tale::frontend {
namespace {

namespace fs = std::filesystem;
using testing::quoted;
using testing::runTale;
using testing::TempFolder;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(KeyList, NamesAndCharacters) {
  auto list = parseKeyList("y,Y,esc,ENTER,comma,f10,ctrl-left,pgdn");
  ASSERT_TRUE(list) << list.error().message;
  ASSERT_EQ(list->size(), 8u);
  EXPECT_EQ((*list)[0].characterCode, 'y');
  EXPECT_EQ((*list)[1].characterCode, 'Y');
  EXPECT_EQ((*list)[2].characterCode, 0x1B);
  EXPECT_EQ((*list)[4].characterCode, ',');
  EXPECT_EQ((*list)[6], (pc::KeyStroke{0x73, 0}));
  auto none = parseKeyList("");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  for (const char* bad : {"esc,,enter", "bogus", "f13", "ab", ","}) {
    auto refused = parseKeyList(bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_FALSE(refused.error().message.empty()) << bad;
  }
}

TEST(Headless, DumpsEveryWaitAndEndsWhenTheKeysRunOut) {
  TempFolder story;
  story.write("story", "Once upon a time.\r");
  TempFolder out;
  fs::path dump = out.path() / "dump";
  auto r = runTale("--frontend headless --keys n,space --dump " + quoted(dump.string()) + " " +
                   quoted(story.path().string()));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
  // The question, the title screen, and THE END, where the keys run out.
  for (const char* name : {"001", "002", "003"}) {
    EXPECT_EQ(fs::file_size(dump / (std::string(name) + ".vram")), 16384u) << name;
    std::string text = slurp(dump / (std::string(name) + ".txt"));
    EXPECT_EQ(text.size(), 25u * 41u) << name;
  }
  EXPECT_FALSE(fs::exists(dump / "004.txt"));
  std::string end = slurp(dump / "003.txt");
  EXPECT_EQ(end.substr(18 * 41, 40), "Once upon a time.                       ");
  EXPECT_EQ(end.substr(19 * 41 + 16, 8), "THE  END");
}

TEST(Headless, PcjrDumpsItsLargerVideoMemory) {
  TempFolder story;
  story.write("story", "");
  TempFolder out;
  auto r = runTale("--machine pcjr --keys esc --dump " + quoted(out.path().string()) + " " +
                   quoted(story.path().string()));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(fs::file_size(out.path() / "001.vram"), 32768u);
}

}  // namespace
}  // namespace tale::frontend
