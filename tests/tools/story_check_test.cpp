#include "tools/story_check.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_folder.h"
#include "tools/commands.h"

namespace tale::tools {
namespace {

using File = std::pair<std::string, std::string>;

const std::string goodCredits("Title\0Author\0Third\0", 19);
const std::string goodPicture("\xF0\x01\x01\x05\x05\xFF", 6);

// A folder with good credits, banner and story, changed by `files` (an empty content
// leaves the file out).
void makeFolder(const testing::TempFolder& dir, const std::vector<File>& files) {
  std::vector<File> all = {{"credits", goodCredits}, {"banner", goodPicture}, {"story", "Text.\r"}};
  for (const File& f : files) {
    auto same =
        std::find_if(all.begin(), all.end(), [&](const File& a) { return a.first == f.first; });
    if (same != all.end()) {
      same->second = f.second;
    } else {
      all.push_back(f);
    }
  }
  for (const File& f : all) {
    if (f.second != "-") dir.write(f.first, f.second);
  }
}

std::vector<std::string> lines(const testing::TempFolder& dir) {
  std::vector<std::string> out;
  for (Diagnostic d : checkStoryFolder(dir.path())) {
    std::string prefix = dir.path().string() + "/";
    d.file = d.file.rfind(prefix, 0) == 0 ? d.file.substr(prefix.size()) : "?" + d.file;
    out.push_back(formatDiagnostic(d));
  }
  return out;
}

TEST(StoryCheck, ReportsWhatTheReaderWouldTakeOtherwise) {
  struct Case {
    std::vector<File> files;
    std::vector<std::string> expected;  // the start of each message, in order
  };
  const std::string big(8200, 'a');
  const std::string longPicture = std::string(1100, '\x01') + "\xFF";
  const std::vector<Case> cases = {
      {{}, {}},
      // DOS names know no letter case.
      {{{"credits", "-"}, {"CREDITS", goodCredits}, {"story", "]a[x"}, {"A.pic", goodPicture}}, {}},
      {{{"credits", "-"}, {"banner", "-"}, {"story", "-"}},
       {"credits: error: missing", "banner: error: missing", "story: error: missing"}},
      {{{"story", "one\rtwo ]NONE[ and ]B[\r"}, {"B.PIC", goodPicture}},
       {"story:2:5: error: no picture file NONE.PIC"}},
      {{{"story", "x\r\r  ]OPEN"}}, {"story:3:3: error: marker not closed"}},
      {{{"story", "]ABCDEFGHIJKLMNOP[ ]../x[ ]a/b[ ]c:d["}},
       {"story:1:1: error: picture name 'ABCDEFGHIJKLMNOP' has 16 bytes",
        "story:1:20: error: picture name '../x' would leave",
        "story:1:27: error: picture name 'a/b' would leave",
        "story:1:33: error: picture name 'c:d' would leave"}},
      {{{"story", big}}, {"story:1:8193: error: the story is cut here"}},
      {{{"story", "one\ntwo\n"}}, {"story:1:4: warning: LF line ends"}},
      {{{"banner", longPicture}},
       {"banner: warning: has 1101 bytes", "banner: error: has no end byte"}},
      {{{"banner", "\xF5\x01\x02"}}, {"banner: error: has no end byte"}},
      {{{"banner", "\xF4\x10\xF4\x0F\x01\x01\xF4\x05\xF4\x03\xFF"}},
       {"banner: warning: fill colour 16 is above 15",
        "banner: warning: fill colour 15 fills nothing on any display (the fill at byte 2)",
        "banner: warning: fill colour 5 fills nothing on an RGB display"}},
      {{{"credits", std::string("Title\0Author", 12)}},
       {"credits: error: holds 1 NUL-ended texts"}},
      {{{"credits", std::string("Twenty-one characters\0B\0C\0", 26)}},
       {"credits: warning: line 1 has 21 characters"}},
      {{{"credits", std::string(58, 'x') + std::string("\0\0\0", 3)}},
       {"credits: warning: line 1 has 58", "credits: error: holds 2 NUL-ended texts"}},
  };
  for (const Case& c : cases) {
    testing::TempFolder dir;
    makeFolder(dir, c.files);
    std::vector<std::string> got = lines(dir);
    ASSERT_EQ(got.size(), c.expected.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].rfind(c.expected[i], 0), 0u) << got[i] << "\nexpected " << c.expected[i];
    }
  }
}

TEST(StoryCheck, ChecksEachPictureOnceAndOnlyTheStoryThatIsRead) {
  testing::TempFolder dir;
  // The second marker starts beyond the 8,192 bytes that are read.
  std::string story = "]P[]P[" + std::string(8190, 'x') + "]GONE[";
  makeFolder(dir, {{"story", story}, {"P.PIC", "\xF4\x0F\xFF"}});
  std::vector<std::string> got = lines(dir);
  ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
  EXPECT_EQ(got[0].rfind("story:1:8193: error: the story is cut here", 0), 0u) << got[0];
  EXPECT_EQ(got[1].rfind("P.PIC: warning: fill colour 15", 0), 0u) << got[1];
}

int check(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::ostringstream o, e;
  int status = runCheckCommand(args, o, e);
  out = o.str();
  err = e.str();
  return status;
}

TEST(CheckCommand, ExitStatusFollowsTheWorstMessage) {
  std::string out, err;
  testing::TempFolder clean, warned, broken;
  makeFolder(clean, {});
  makeFolder(warned, {{"banner", "\xF4\x05\xFF"}});
  makeFolder(broken, {{"story", "]X["}});
  EXPECT_EQ(check({clean.path().string()}, out, err), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(check({warned.path().string()}, out, err), 0);
  EXPECT_EQ(out.find(warned.path().string() + "/banner: warning: "), 0u) << out;
  EXPECT_EQ(check({broken.path().string()}, out, err), 1);
  EXPECT_EQ(out, broken.path().string() +
                     "/story:1:1: error: no picture file X.PIC in the story folder\n");

  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {(clean / "nowhere").string()}, {"a", "b"}, {"--bad"}}) {
    EXPECT_EQ(check(args, out, err), 2);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_EQ(check({"--help"}, out, err), 0);
  EXPECT_NE(out.find("EXIT STATUS"), std::string::npos);
}

TEST(CheckCommand, TheBundledStoryIsClean) {
  std::filesystem::path folder = TALE_BUNDLED_STORY;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " (build the tale_story target)";
  std::vector<Diagnostic> got = checkStoryFolder(folder);
  for (const Diagnostic& d : got) ADD_FAILURE() << formatDiagnostic(d);
}

}  // namespace
}  // namespace tale::tools
