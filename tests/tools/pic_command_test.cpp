/*
 * Runs the pic command's asm and disasm verbs on real files in a temporary folder and checks exit
 * status, messages and the bytes left on disk. Two kinds of failure are kept apart: status 1 for
 * picture text with a mistake in it, status 2 for a bad command line or an input that cannot be
 * used. Several tests also look at the folder afterwards, because a failed run must leave neither
 * a partial output nor a changed old one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "support/subcommand.h"
#include "support/temp_folder.h"
#include "tools/commands.h"

namespace tale::tools {
namespace {

using testing::Outcome;

Outcome pic(const std::vector<std::string>& args) {
  return testing::runSubcommand(runPicCommand, args);
}

TEST(PicCommand, AssemblesAndDisassemblesFiles) {
  testing::TempFolder dir;
  dir.write("a.txt", "rects 16,32 8,6\nfill 20 17,33\nend\n");
  Outcome a = pic({"asm", (dir / "a.txt").string(), "-o", (dir / "A.PIC").string()});
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.err, (dir / "a.txt").string() +
                       ":2:6: warning: fill colour 20 is above 15: the "
                       "displays have no colour for it\n");
  EXPECT_EQ(dir.read("A.PIC"), "\xF5\x10\x20\x08\x06\xF4\x14\x11\x21\xFF");

  Outcome d = pic({"disasm", (dir / "A.PIC").string()});
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.out, "rects 16,32 8,6\nfill 20 17,33\nend\n");
  EXPECT_EQ(pic({"disasm", (dir / "A.PIC").string(), "-o", (dir / "b.txt").string()}).status, 0);
  EXPECT_EQ(dir.read("b.txt"), d.out);
}

TEST(PicCommand, LeavesNoOutputBehindOnAnError) {
  testing::TempFolder dir;
  dir.write("bad.txt", "end\n\npolyline 1,2 x\n");
  dir.write("OLD.PIC", "old");
  Outcome r = pic({"asm", (dir / "bad.txt").string(), "-o", (dir / "OLD.PIC").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind((dir / "bad.txt").string() + ":3:14: error: ", 0), 0u) << r.err;
  // The old output keeps its content, so the output must not be opened for writing before the text
  // has assembled.
  EXPECT_EQ(dir.read("OLD.PIC"), "old");
  // The two entries are the test's own files; a leftover temporary file would make a third.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(PicCommand, AsmTakesAPictureFileForWhatItIs) {
  testing::TempFolder dir;
  // The length is given because the data holds a zero byte: taken as a C string it would stop
  // after the FF, at 6 bytes instead of 8.
  dir.write("A.PIC", std::string_view("\xF0\x01\x01\x05\x05\xFF\x00\x0A", 8));
  Outcome r = pic({"asm", (dir / "A.PIC").string(), "-o", (dir / "B.PIC").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tale pic: cannot read '" + (dir / "A.PIC").string() +
                       "': it is not picture text (it holds control bytes); 'tale pic disasm' "
                       "reads a picture file\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "B.PIC"));
}

TEST(PicCommand, NamesAFileItCannotRead) {
  testing::TempFolder dir;
  for (const char* verb : {"asm", "disasm"}) {
    Outcome r = pic({verb, (dir / "none").string(), "-o", (dir / "out").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read '" + (dir / "none").string() + "'"), std::string::npos);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  }
}

TEST(PicCommand, ALinkPlantedBesideTheOutputIsNotFollowed) {
  testing::TempFolder dir;
  dir.write("a.txt", "end\n");
  dir.write("victim", "keep me");
  // The name a fixed temporary file would have had.
  std::filesystem::create_symlink(dir / "victim", dir / "X.PIC.tmp-tale");
  Outcome r = pic({"asm", (dir / "a.txt").string(), "-o", (dir / "X.PIC").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // Both checks are needed: the output must hold the new picture, and the link's target must not
  // have received it.
  EXPECT_EQ(dir.read("X.PIC"), "\xFF");
  EXPECT_EQ(dir.read("victim"), "keep me");
}

// Inputs that are not a file of some bytes: one line and status 2, at once, for every verb.
TEST(PicCommand, RefusesWhatIsNotARegularFile) {
  testing::TempFolder dir;
  // Nothing opens the fifo for writing, so an ordinary blocking open for reading would hang here,
  // and /dev/zero would never reach an end. The kind of file has to be known before its content is
  // read.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const std::string& input : {std::string("/dev/zero"), (dir / "fifo").string()}) {
    for (const char* verb : {"asm", "disasm", "render"}) {
      Outcome r = pic({verb, input, "-o", (dir / "out").string()});
      EXPECT_EQ(r.status, 2) << verb << " " << input;
      EXPECT_EQ(r.err, std::string(verb == std::string("render") ? "tale pic render" : "tale pic") +
                           ": cannot read '" + input + "': it is not a regular file\n");
      EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    }
  }
}

// A gigabyte file is read as the reader reads it: its first 1,024 bytes.
TEST(PicCommand, ReadsNoMoreOfAHugeFileThanTheReaderWould) {
  testing::TempFolder dir;
  const std::filesystem::path huge = dir.write("HUGE.PIC", "\xF4\x03\xFF");
  // Growing the file fills it with zero bytes up to 2^30, or 1,073,741,824, the size the warning
  // quotes.
  std::filesystem::resize_file(huge, uint64_t{1} << 30);
  Outcome d = pic({"disasm", huge.string()});
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.out.rfind("fill 3\nend\ntail 00", 0), 0u) << d.out.substr(0, 80);
  // The 1,021 loaded bytes after the FF take about three characters each, which fits easily under
  // this bound; a dump of the whole file would run to gigabytes.
  EXPECT_LT(d.out.size(), 8192u);
  EXPECT_EQ(d.err, huge.string() +
                       ": warning: the picture has 1073741824 bytes: the reader loads only the "
                       "first 1,024\n");

  // Text has its own limit and is refused rather than cut short, whereas disasm and render accept
  // the same file.
  Outcome a = pic({"asm", huge.string(), "-o", (dir / "OUT.PIC").string()});
  EXPECT_EQ(a.status, 2);
  EXPECT_EQ(a.err, "tale pic: cannot read '" + huge.string() +
                       "': it is over 1 MiB, more than the text of any picture\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "OUT.PIC"));

  Outcome r = pic({"render", huge.string(), "-o", (dir / "out.png").string()});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(PicCommand, BadCommandLinesGiveOneLineAndStatusTwo) {
  // In order: no verb, an unknown verb, asm without an output, disasm without an input, disasm
  // with two inputs, and an unknown option.
  const std::vector<std::vector<std::string>> lines = {
      {}, {"draw", "x"}, {"asm", "a.txt"}, {"disasm"}, {"disasm", "a", "b"}, {"asm", "--what"}};
  for (const auto& args : lines) {
    Outcome r = pic(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("tale pic"), std::string::npos) << r.err;
  }
  EXPECT_NE(pic({"draw"}).err.find("usage: tale pic disasm"), std::string::npos);
}

TEST(PicCommand, HelpIsAManualPage) {
  for (const char* flag : {"--help", "-h"}) {
    Outcome r = pic({flag});
    EXPECT_EQ(r.status, 0);
    for (const char* section : {"NAME", "SYNOPSIS", "TEXT FORM", "EXIT STATUS", "partial"}) {
      EXPECT_NE(r.out.find(section), std::string::npos) << section;
    }
  }
  // Help is also given after a verb, before the missing input and output are complained of.
  EXPECT_EQ(pic({"asm", "--help"}).status, 0);
}

}  // namespace
}  // namespace tale::tools
