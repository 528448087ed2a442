// What a headless reading says aloud at each key wait, written with --speak-to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tale::frontend {
namespace {

namespace fs = std::filesystem;
using testing::quoted;
using testing::runTale;
using testing::TempFolder;

std::string slurp(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
  // comparison with the expected words.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HeadlessSpeech, EachScreenWithWordsSaysThemAndAPictureAloneSaysNothing) {
  TempFolder story;
  // The length is given because a plain C string would end at the first NUL. With their NULs the
  // three fields take 5 + 4 + 9 = 18 bytes.
  story.write("credits", std::string("Moss\0Ann\0(c) 1986\0", 18));
  story.write("P.PIC", "\xFF");
  // A picture page without words, then a page of two rows.
  story.write("story", "]P[]P[Moss sat.\rHe smiled.");
  TempFolder out;
  const fs::path speech = out.path() / "speech";
  // The three keys answer the question, the title screen and the picture page; the fourth wait
  // finds no key left, and the run ends there.
  auto r = runTale("--frontend headless --keys n,space,space --speak-to " +
                   quoted(speech.string()) + " " + quoted(story.path().string()));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(slurp(speech / "001.txt"), "Are you using an RGB monitor? (Y/N)\n");
  EXPECT_EQ(slurp(speech / "002.txt"),
            "Moss By Ann (c) 1986 With a little help from Quenlow-Dantry. Press ANY key to go to "
            "next page. You may press ESC to QUIT at any time.\n");
  // The silent picture page still uses up its number, so the next page is 004 and not 003.
  EXPECT_FALSE(fs::exists(speech / "003.txt"));
  EXPECT_EQ(slurp(speech / "004.txt"), "Moss sat. He smiled. THE END\n");
  EXPECT_FALSE(fs::exists(speech / "005.txt"));
}

TEST(HeadlessSpeech, AFolderThatCannotBeWrittenIsRefusedAndNothingIsLeft) {
  TempFolder story;
  story.write("story", "Words.");
  TempFolder out;
  out.write("file", "");
  struct Case {
    fs::path folder;
    const char* message;
  };
  // The first path is itself a plain file; the second has a plain file as its parent, so no folder
  // can be made below it.
  const Case cases[] = {
      {out.path() / "file", "is not a folder"},
      {out.path() / "file" / "below", "cannot make the folder"},
  };
  for (const Case& c : cases) {
    auto r = runTale("--keys n --speak-to " + quoted(c.folder.string()) + " " +
                     quoted(story.path().string()));
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("--speak-to: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  EXPECT_FALSE(fs::exists(out.path() / "speech"));
}

}  // namespace
}  // namespace tale::frontend
