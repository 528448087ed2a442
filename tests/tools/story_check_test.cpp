/*
 * Checks story folders and compares the messages, first through the check functions and then
 * through the command with its exit status and its two output streams. Most of the folders are
 * real ones in a temporary place, because links, pipes and a huge sparse file need a file system.
 * The test of how much is read uses a folder in memory instead, behind a wrapper that counts
 * listings, opens and bytes. Expected messages are often only the start of a line, so the wording
 * after it can change without breaking a test.
 */
#include "tools/story_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>

#include "story/memory_folder.h"
#include "support/temp_folder.h"
#include "tools/commands.h"

namespace tale::tools {
namespace {

using File = std::pair<std::string, std::string>;

// The length is given because the constructor would otherwise stop at the first zero byte and keep
// only "Title".
const std::string goodCredits("Title\0Author\0Third\0", 19);
const std::string goodPicture("\xF0\x01\x01\x05\x05\xFF", 6);

// A folder with good credits, banner and story, changed by `files` (an empty content
// leaves the file out).
void makeFolder(const testing::TempFolder& dir, const std::vector<File>& files) {
  std::vector<File> all = {{"credits", goodCredits}, {"banner", goodPicture}, {"story", "Text.\r"}};
  for (const File& f : files) {
    // The match is by exact name, so "CREDITS" is added beside "credits". A case that wants only
    // the capital form has to leave the small one out itself.
    auto same =
        std::find_if(all.begin(), all.end(), [&](const File& a) { return a.first == f.first; });
    if (same != all.end()) {
      same->second = f.second;
    } else {
      all.push_back(f);
    }
  }
  for (const File& f : all) {
    // The content "-" is what leaves a file out. An empty content writes an empty file, which the
    // case of the empty banner relies on.
    if (f.second != "-") dir.write(f.first, f.second);
  }
}

std::vector<std::string> lines(const testing::TempFolder& dir) {
  std::vector<std::string> out;
  for (Diagnostic d : checkStoryFolder(dir.path())) {
    std::string prefix = dir.path().string() + "/";
    // Cuts off the temporary folder's path, which differs from run to run. A file named outside
    // that folder gets a "?" in front, so it cannot match an expected line by accident.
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
  // 1,101 bytes with the end byte last, at offset 1,100. Only the first 1,024 are loaded, so one
  // picture draws three messages: too long, nothing but skipped bytes, and no end byte.
  const std::string longPicture = std::string(1100, '\x01') + "\xFF";
  const std::vector<Case> cases = {
      {{}, {}},
      // DOS names know no letter case.
      {{{"credits", "-"}, {"CREDITS", goodCredits}, {"story", "]a[x"}, {"A.pic", goodPicture}}, {}},
      {{{"credits", "-"}, {"banner", "-"}, {"story", "-"}},
       {"credits: warning: missing: the story has no credits file",
        "banner: warning: missing: the story has no banner file",
        "story: warning: missing: the story has no story file"}},
      {{{"story", "one\rtwo ]NONE[ and ]B[\r"}, {"B.PIC", goodPicture}},
       {"story:2:5: warning: no picture NONE.PIC in the story folder"}},
      {{{"story", "x\r\r  ]OPEN"}}, {"story:3:3: error: marker not closed"}},
      {{{"story", "]ABCDEFGHIJKLMNOP[ ]../x[ ]a/b[ ]c:d["}},
       {"story:1:1: warning: picture name 'ABCDEFGHIJKLMNOP' has 16 bytes",
        "story:1:20: warning: picture name '../x' would leave",
        "story:1:27: warning: picture name 'a/b' would leave",
        "story:1:33: warning: picture name 'c:d' would leave"}},
      // The reader ends a name at a NUL.
      {{{"story", std::string("]B\0x[", 5)}, {"B.PIC", goodPicture}}, {}},
      {{{"story", big}}, {"story:1:8193: error: the story is cut here"}},
      {{{"story", "one\ntwo\n"}}, {"story:1:4: warning: LF line ends"}},
      {{{"banner", longPicture}},
       {"banner: warning: the picture has 1101 bytes: the reader loads only the first 1,024 "
        "(at byte 1024)",
        "banner: warning: 1024 bytes before the first command: the reader skips them",
        "banner: warning: no end byte (FF) in the first 1,024 bytes"}},
      {{{"banner", "\xF5\x01\x02"}}, {"banner: warning: no end byte (FF)"}},
      {{{"banner", ""}}, {"banner: warning: is empty: the reader draws the picture before it"}},
      {{{"banner", "\xF0\x05\x05\xA0\x01\xF5\x01\x01\x05\x05\x64\x64\x05\x40\xFF"}},
       {"banner: warning: point 160,1 reaches beyond the picture area (x 0 to 159, y 0 to "
        "135): the reader clips or wraps what lies outside it (at byte 3)",
        "banner: warning: rectangle 100,100 5,64 reaches beyond the picture area (x 0 to 159, y "
        "0 to 135): the reader clips or wraps what lies outside it (at byte 10)"}},
      {{{"banner", "\xF4\x10\xF4\x0F\x01\x01\xF4\x05\xF4\x03\xFF"}},
       {"banner: warning: fill colour 16 is above 15",
        "banner: warning: fill colour 15 fills nothing on any display (at byte 3)",
        "banner: warning: fill colour 5 fills nothing on an RGB display"}},
      {{{"credits", std::string("Title\0Author", 12)}},
       {"credits: warning: has 1 lines: the credits need three"}},
      {{{"credits", goodCredits + "more"}},
       {"credits: warning: the reader shows only the first three lines (at byte 19)"}},
      {{{"credits", std::string("Twenty-one characters\0B\0C\0", 26)}},
       {"credits: warning: line 1 has 21 characters"}},
      {{{"credits", std::string(58, 'x') + std::string("\0\0\0", 3)}},
       {"credits: warning: line 1 has 58",
        "credits: error: the three lines end beyond the 60 bytes the reader reads"}},
  };
  for (const Case& c : cases) {
    testing::TempFolder dir;
    makeFolder(dir, c.files);
    std::vector<std::string> got = lines(dir);
    // Stops here if the counts differ, as the loop below indexes both lists. It also catches a
    // message too many, which comparing the starts alone would miss.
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
  // The two markers for P and the letters take 6 + 8,190 = 8,196 bytes, so the marker for GONE
  // starts at byte 8,197 and must not be reported as missing its picture. P.PIC is named twice but
  // may give its warning only once.
  makeFolder(dir, {{"story", story}, {"P.PIC", "\xF4\x0F\xFF"}});
  std::vector<std::string> got = lines(dir);
  ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
  EXPECT_EQ(got[0].rfind("story:1:8193: error: the story is cut here", 0), 0u) << got[0];
  EXPECT_EQ(got[1].rfind("P.PIC: warning: fill colour 15", 0), 0u) << got[1];
}

// Counts what a check asks of its story: listings of the names, opens, and bytes read.
class CountingSource final : public pc::StorySource {
 public:
  explicit CountingSource(pc::StorySource& inner) : inner_(inner) {}

  int listings = 0;
  std::vector<std::string> opened;
  std::map<std::string, size_t> bytesRead;

  std::vector<std::string> names() const override {
    // names() is const in the interface, yet the call has to be counted. The cast is valid as long
    // as the wrapper itself is not declared const.
    ++const_cast<CountingSource*>(this)->listings;
    return inner_.names();
  }
  pc::OpenedFile open(std::string_view name, pc::FileAccess access) override {
    opened.emplace_back(name);
    pc::OpenedFile f = inner_.open(name, access);
    // A file that did open is wrapped, and its count goes under the name the source returned,
    // while `opened` keeps the name that was asked for. The wrapped file holds a reference into
    // the map, which stays valid when other names are added, but the source must outlive the file.
    if (f.file) f.file = std::make_unique<CountingFile>(std::move(f.file), bytesRead[f.name]);
    return f;
  }
  pc::OpenedFile create(std::string_view name) override { return inner_.create(name); }
  bool remove(std::string_view name) override { return inner_.remove(name); }

 private:
  class CountingFile final : public pc::StoryFile {
   public:
    CountingFile(std::unique_ptr<pc::StoryFile> inner, size_t& count)
        : inner_(std::move(inner)), count_(count) {}
    std::optional<size_t> read(std::span<uint8_t> buffer) override {
      auto n = inner_->read(buffer);
      // Counts the bytes delivered, not the size of the buffer; a failed read adds nothing.
      count_ += n.value_or(0);
      return n;
    }
    std::optional<size_t> write(std::span<const uint8_t> bytes) override {
      return inner_->write(bytes);
    }
    std::optional<uint64_t> seek(int64_t offset, pc::SeekOrigin origin) override {
      return inner_->seek(offset, origin);
    }
    std::optional<uint64_t> size() const override { return inner_->size(); }
    bool close() override { return inner_->close(); }

   private:
    std::unique_ptr<pc::StoryFile> inner_;
    size_t& count_;
  };
  pc::StorySource& inner_;
};

std::vector<uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

// A folder of many files and a story of many missing pictures once cost a scan of the folder
// per name, and every file was read whole.
TEST(StoryCheck, ReadsTheNamesOnceAndNoMoreThanTheReaderReads) {
  std::string story;
  // The 300 markers take 10 * 7 + 90 * 8 + 200 * 9 = 2,590 bytes, so they and the one for P all
  // lie within the 8,192 that are read.
  for (int i = 0; i < 300; ++i) story += "]GONE" + std::to_string(i) + "[";
  story += "]P[" + std::string(1000000, 'x');
  std::vector<story::FileBytes> files = {
      {"credits", bytesOf(goodCredits + std::string(10000, 'c'))},
      {"banner", bytesOf(std::string(100000, '\x01') + "\xFF")},
      {"story", bytesOf(story)},
      {"P.PIC", bytesOf(goodPicture + std::string(50000, '\xFF'))},
  };
  for (int i = 0; i < 2000; ++i) files.push_back({"OTHER" + std::to_string(i), {}});
  story::MemoryFolder folder(std::move(files));
  CountingSource counting(folder);
  std::vector<Diagnostic> got = checkStory(counting, "dir");
  EXPECT_EQ(counting.listings, 1);
  // The missing pictures do not appear here: the one listing has to be enough to tell that they
  // are not there, without trying to open them.
  EXPECT_EQ(counting.opened, (std::vector<std::string>{"credits", "banner", "story", "P.PIC"}));
  EXPECT_EQ(counting.bytesRead["credits"], 61u) << "60 and one to tell that there is more";
  // No extra byte as for the credits and the story: size() tells that there is more, and the
  // wrapper passes it on uncounted.
  EXPECT_EQ(counting.bytesRead["banner"], 1024u);
  EXPECT_EQ(counting.bytesRead["story"], 8193u) << "8,192 and one to tell that there is more";
  EXPECT_EQ(counting.bytesRead["P.PIC"], 1024u);
  auto count = [&](const std::string& start) {
    return std::count_if(got.begin(), got.end(), [&](const Diagnostic& d) {
      // Built from the file and the message alone, so the line and column that formatDiagnostic
      // would put between them do not matter.
      return (d.file + ": " + d.message).rfind(start, 0) == 0;
    });
  };
  EXPECT_EQ(count("dir/story: no picture GONE"), 300);
  EXPECT_EQ(count("dir/story: the story is cut here"), 1);
  EXPECT_EQ(count("dir/banner: the picture has 100001 bytes"), 1)
      << "the size without reading it all";
  EXPECT_EQ(count("dir/P.PIC: the picture has 50006 bytes"), 1);
}

TEST(StoryCheck, AHugeStoryCostsNoMoreThanASmallOne) {
  testing::TempFolder dir;
  makeFolder(dir, {{"story", "Text.\r"}});
  std::filesystem::resize_file(dir / "story", std::uintmax_t{1} << 30);  // sparse: no disk used
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> got = lines(dir);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
  EXPECT_EQ(got[0].rfind("story:2:8187: error: the story is cut here", 0), 0u) << got[0];
  // Loose: reading the whole gigabyte took seconds, and as much memory.
  EXPECT_LT(took, std::chrono::seconds(2));
}

int check(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::ostringstream o, e;
  int status = runCheckCommand(args, o, e);
  out = o.str();
  err = e.str();
  return status;
}

// Warnings alone still end with 0, an error in the story with 1, and a command line that cannot be
// used with 2.
TEST(CheckCommand, ExitStatusFollowsTheWorstMessage) {
  std::string out, err;
  testing::TempFolder clean, warned, broken;
  makeFolder(clean, {});
  makeFolder(warned, {{"banner", "\xF4\x05\xFF"}});
  makeFolder(broken, {{"story", "]X"}});
  EXPECT_EQ(check({clean.path().string()}, out, err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(check({warned.path().string()}, out, err), 0);
  EXPECT_EQ(err.find(warned.path().string() + "/banner: warning: "), 0u) << err;
  EXPECT_EQ(check({broken.path().string()}, out, err), 1);
  EXPECT_EQ(err, broken.path().string() +
                     "/story:1:1: error: marker not closed: no '[' after it in the story, so the "
                     "reading ends here\n");
  EXPECT_EQ(out, "");  // every message goes to standard error

  // No folder, two folders and an unknown option: each is answered with a single line.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"a", "b"}, {"--bad"}}) {
    EXPECT_EQ(check(args, out, err), 2);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_EQ(check({"--help"}, out, err), 0);
  EXPECT_NE(out.find("EXIT STATUS"), std::string::npos);
}

TEST(CheckCommand, WhatIsNoStoryFolderIsOneLineAndStatus2) {
  testing::TempFolder dir;
  dir.write("file", "x");
  dir.write("other/README", "not a story");
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "nowhere").string(),
       "cannot read '" + (dir / "nowhere").string() + "': no such folder or zip archive"},
      {(dir / "file").string(), "is not a folder or a zip archive"},
      {(dir / "other").string(),
       "is not a story folder: it holds none of credits, banner and story"},
  };
  for (const auto& [folder, says] : cases) {
    std::string out, err;
    EXPECT_EQ(check({folder}, out, err), 2);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(says), std::string::npos) << err;
  }
}

TEST(CheckCommand, ControlCharactersInANameAreShownEscaped) {
  testing::TempFolder dir;
  makeFolder(dir, {{"story", "]A\rB[\r"}});
  std::string out, err;
  // The name between the brackets holds a CR, and no such picture exists. That is only a warning,
  // so the status is 0. The raw CR must not reach the output, where a terminal would go back and
  // write over the line.
  EXPECT_EQ(check({dir.path().string()}, out, err), 0);
  EXPECT_NE(err.find("no picture A\\x0DB.PIC"), std::string::npos) << err;
  EXPECT_EQ(err.find('\r'), std::string::npos);
}

// Pipes, devices and links out of the folder are one line each, and nothing waits on them.
TEST(CheckCommand, WhatIsNotAFileOfTheFolderIsOneLine) {
  testing::TempFolder dir, elsewhere;
  makeFolder(dir, {{"story", "-"}, {"banner", "-"}});
  // Nobody writes to these pipes, so a plain blocking open for reading would wait forever and the
  // test would hang instead of failing.
  ASSERT_EQ(::mkfifo((dir / "PIPE.PIC").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir / "story").c_str(), 0644), 0);
  // Making a device node needs privileges, so that part runs only as root.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::mknod((dir / "DEV.PIC").c_str(), S_IFCHR | 0644, ::makedev(1, 5)), 0);
  }
  elsewhere.write("banner", goodPicture);
  // The link leads to a good picture, so the one thing to complain about is where it lies.
  std::filesystem::create_symlink(elsewhere / "banner", dir / "banner");
  std::string out, err;
  EXPECT_EQ(check({dir.path().string()}, out, err), 1);
  const std::string at = dir.path().string() + "/";
  // The whole text is compared: PIPE.PIC is not mentioned yet, because the story that could name
  // it is itself a pipe and is not read.
  EXPECT_EQ(err, at +
                     "banner: error: leads outside the story folder: the reader does not follow "
                     "it there\n" +
                     at +
                     "story: error: is not an ordinary file (a folder, a device or a pipe): "
                     "the reader takes it as missing\n");
  EXPECT_EQ(out, "");

  // The story a regular file again: its markers lead to the pipe and the device.
  std::filesystem::remove(dir / "story");
  dir.write("story", "]PIPE[]DEV[\r");
  EXPECT_EQ(check({dir.path().string()}, out, err), 1);
  EXPECT_NE(err.find(at + "PIPE.PIC: error: is not an ordinary file"), std::string::npos) << err;
  if (root) {
    EXPECT_NE(err.find(at + "DEV.PIC: error: is not an ordinary file"), std::string::npos);
  } else {
    EXPECT_NE(err.find("no picture file DEV.PIC"), std::string::npos) << err;
  }
}

TEST(CheckCommand, TheBundledStoryIsClean) {
  std::filesystem::path folder = TALE_BUNDLED_STORY;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " (build the tale_story target)";
  std::vector<Diagnostic> got = checkStoryFolder(folder);
  // Even a warning fails the test here, and each one is printed as its own failure.
  for (const Diagnostic& d : got) ADD_FAILURE() << formatDiagnostic(d);
}

}  // namespace
}  // namespace tale::tools
