/*
 * Checks the two directions of the picture text form against each other: disassembling bytes and
 * assembling the text must give the same bytes back, even for bytes that make no sensible picture.
 * Fixed tables then pin the exact text, and the position and wording of errors and warnings. An
 * error leaves no bytes, while a warning leaves them in place and tells where the reader would see
 * something other than the text suggests. Positions count lines and columns from 1, with 0 where
 * there is none to give.
 */
#include "tools/picture_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace tale::tools {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(PictureText, EveryByteStringComesBackByteForByte) {
  // The fixed seed repeats the same cases from run to run, so a failure can be reproduced.
  std::mt19937 random(20240607);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> commandByte(0xF0, 0xFF);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int round = 0; round < 6000; ++round) {
    // A third of the cases short, to reach every way of running out; the rest up to the
    // whole buffer. The share of command bytes varies from none to nearly all.
    size_t size = round % 3 == 0 ? static_cast<size_t>(percent(random) % 12)
                                 : static_cast<size_t>(random() % 1025);
    // The share steps through 0, 22, 44, 66 and 88 percent. Dividing the round by 3 first holds it
    // for three rounds, so each share meets one short size and two long ones: rounds 12, 13 and 14
    // use 88.
    int commandShare = (round / 3) % 5 * 22;
    Bytes bytes(size);
    for (uint8_t& b : bytes) {
      b = static_cast<uint8_t>(percent(random) < commandShare ? commandByte(random)
                                                              : anyByte(random));
    }
    std::string text = disassemblePicture(bytes);
    AssembledPicture back = assemblePicture(text);
    // Only errors are ruled out, as random bytes may well give warnings. The text is printed on
    // failure, being the input needed to repeat the case.
    ASSERT_TRUE(back.ok()) << text;
    ASSERT_EQ(back.bytes, bytes) << text;
  }
}

TEST(PictureText, DisassemblesAsTheInterpreterReads) {
  struct Case {
    Bytes bytes;
    std::string text;
  };
  // A byte from F0 up ends a command only where a further point or group could begin. So in F4 FE
  // F0 the FE is the colour 254, being right after F4, and the F0 after it ends the fill. Without
  // an FF in the bytes there is no end line, which keeps the way back exact.
  const Case cases[] = {
      {{0xF5, 0x10, 0x20, 0x08, 0x06, 0xF6, 0x50, 0x40, 0x14, 0x0A, 0xF4, 0x03, 0x51, 0x40, 0xFF},
       "rects 16,32 8,6\nellipses 80,64 20,10\nfill 3 81,64\nend\n"},
      // The F5 bytes are y values of the polyline's first two points, never tested.
      {{0xF0, 0x10, 0xF5, 0x20, 0xF5, 0xFF}, "polyline 16,245 32,245\nend\n"},
      // The first FF is the x of the first, untested group.
      {{0xF5, 0xFF, 0x00, 0x00, 0x00, 0xFF}, "rects 255,0 0,0\nend\n"},
      {{0xF2, 0x10, 0x20, 0xF0, 0x00, 0x00, 0x05, 0x05, 0xFF},
       "skip F2 10 20\npolyline 0,0 5,5\nend\n"},
      {{0xF0, 0, 0, 159, 0, 159, 135, 0, 135, 0, 0, 0xFF},
       "polyline 0,0 159,0 159,135 0,135 0,0\nend\n"},
      {{0xF4, 0x05, 0xFF}, "fill 5\nend\n"},
      {{0xF4, 0xFE, 0xF0, 1, 2, 3, 4, 0xFF}, "fill 254\npolyline 1,2 3,4\nend\n"},
      {{0xFF, 0xFF, 0x10}, "end\ntail FF 10\n"},
      {{0xF5, 1, 2, 3, 4, 9, 8, 7, 6, 0xFF}, "rects 1,2 3,4 9,8 7,6\nend\n"},
      // Bytes that run out: inside the first group, inside a later group, after a colour.
      {{0xF5, 0x10, 0x20}, "partial F5 10 20  ; the picture ends inside this command\n"},
      {{0xF0, 0, 0, 5, 5, 0x0A},
       "polyline 0,0 5,5\npartial 0A  ; the picture ends inside this command\n"},
      {{0xF0, 0, 0, 5, 5, 0x0A, 0x0B}, "polyline 0,0 5,5 10,11\n"},
      {{0xF4}, "partial F4  ; the picture ends inside this command\n"},
      {{0xF4, 0x02}, "fill 2\n"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(disassemblePicture(c.bytes), c.text);
    // Assembling must also accept the comment that follows a partial line and must not add an end
    // byte of its own.
    AssembledPicture back = assemblePicture(c.text);
    EXPECT_EQ(back.bytes, c.bytes) << c.text;
  }
}

TEST(PictureText, LongRunsOfRawBytesTakeSeveralLines) {
  Bytes bytes{0xFF};
  // The resize keeps the FF and adds 39 bytes of 41. They come out as one end line and three tail
  // lines, which the assembler joins again.
  bytes.resize(40, 0x41);
  std::string text = disassemblePicture(bytes);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
  EXPECT_EQ(assemblePicture(text).bytes, bytes);
}

// Numbers are decimal except after skip, where they are hexadecimal with or without 0x. The
// skipped F2 gives no warning because it really does end the fill before it; a value below F0
// there would be read as another seed.
TEST(PictureText, AssemblesCommentsBlanksAndLetterCase) {
  AssembledPicture p = assemblePicture(
      "# a house\n\n  POLYLINE 1, 2   3 ,4 ; roof\r\nfill 7\t10,10\nskip 0xf2 1\nend\n");
  EXPECT_TRUE(p.diagnostics.empty()) << formatDiagnostic(p.diagnostics.front());
  EXPECT_EQ(p.bytes, (Bytes{0xF0, 1, 2, 3, 4, 0xF4, 7, 10, 10, 0xF2, 0x01, 0xFF}));
}

// One text and one diagnostic it must give; the text may give others as well.
struct Expected {
  std::string text;
  Severity severity;
  int line;
  int column;
  std::string words;  // a part of the message
};

// Looks the diagnostic up by its words, so a case does not depend on how many others there are or
// on their order.
void expectDiagnostic(const Expected& e) {
  AssembledPicture p = assemblePicture(e.text);
  // The message meant, among any others that the same text gives.
  auto found = std::find_if(p.diagnostics.begin(), p.diagnostics.end(), [&](const Diagnostic& d) {
    return d.message.find(e.words) != std::string::npos;
  });
  // Stops before the dereference below when nothing matches. It returns from this helper only, so
  // the remaining cases of the table still run.
  ASSERT_NE(found, p.diagnostics.end()) << e.text << "\n" << e.words;
  const Diagnostic& d = *found;
  EXPECT_EQ(d.severity, e.severity) << e.text << "\n" << d.message;
  EXPECT_EQ(d.line, e.line) << e.text << "\n" << d.message;
  EXPECT_EQ(d.column, e.column) << e.text << "\n" << d.message;
  EXPECT_NE(d.message.find(e.words), std::string::npos) << e.text << "\n" << d.message;
  // Text with an error must not yield a half-assembled picture that a caller could write out.
  if (e.severity == Severity::error) {
    EXPECT_TRUE(p.bytes.empty());
  }
}

TEST(PictureText, ReportsBadLinesWithLineAndColumn) {
  // The column is that of the offending word or number: in polyline 1,2 3,256 the 256 starts at
  // 16. Where something is missing it is just past the text, as column 5 after fill, and where the
  // count of points is wrong it is the command's own column. A suggestion is made for near misses
  // only, so circle gets none.
  const Expected cases[] = {
      {"end\ncircle 1,2\n", Severity::error, 2, 1, "unknown command 'circle'"},
      {"polyline 1,2\nend\n", Severity::error, 1, 1, "two points"},
      {"polyline 1,2 3,256\nend\n", Severity::error, 1, 16, "256 is more than 255"},
      {"polyline 1,2 3 4\nend\n", Severity::error, 1, 16, "expected ','"},
      {"polyline 1,2 3,4x\nend\n", Severity::error, 1, 17, "unexpected 'x'"},
      {"rects 1,2 3,4 5,6\nend\n", Severity::error, 1, 1, "groups of two pairs"},
      {"ellipses\nend\n", Severity::error, 1, 1, "groups of two pairs"},
      {"fill\nend\n", Severity::error, 1, 5, "expected a colour"},
      {"fill 3 1,2 end\n", Severity::error, 1, 12, "expected a number"},
      {"skip F2 G1\nend\n", Severity::error, 1, 9, "hexadecimal"},
      {"skip 123\nend\n", Severity::error, 1, 6, "hexadecimal"},
      {"tail\n", Severity::error, 1, 1, "hexadecimal"},
      {"end extra\n", Severity::error, 1, 5, "unexpected 'extra' after end"},
      {"polyine 1,1 2,2\n", Severity::error, 1, 1,
       "unknown command 'polyine'; did you mean 'polyline'?"},
      {"rect 1,1 2,2\n", Severity::error, 1, 1, "did you mean 'rects'?"},
      {"FILLS 1\n", Severity::error, 1, 1, "unknown command 'fills'; did you mean 'fill'?"},
      {"12,3\n", Severity::error, 1, 1, "expected a command"},
      {"partial F5 10\nend\n", Severity::error, 2, 1, "nothing may follow"},
  };
  for (const Expected& e : cases) expectDiagnostic(e);
}

TEST(PictureText, WarnsWhereTheReaderReadsOtherwise) {
  // The rects case shows which byte counts: 250 at the start and 240 in the second half of a group
  // pass, but 245 opens a third group and ends the command there, at column 30. In the area cases
  // a rectangle is a corner and a size, so 150 + 20 passes 159, and an ellipse is a centre and
  // radii, so 3 - 5 falls below 0.
  const Expected cases[] = {
      // Only the first byte of a group after the first one is tested.
      {"polyline 240,250 1,250 240,3\nend\n", Severity::warning, 1, 24, "ends the polyline"},
      {"rects 250,1 2,3 10,250 240,3 245,0 1,1\nend\n", Severity::warning, 1, 30, "ends the rects"},
      {"ellipses 1,1 2,2 255,0 1,1\nend\n", Severity::warning, 1, 18, "ends the ellipses"},
      {"fill 2 241,0\nend\n", Severity::warning, 1, 8, "ends the fill"},
      {"fill 16 1,1\nend\n", Severity::warning, 1, 6, "above 15"},
      {"polyline 1,1 2,2\nskip 10\nend\n", Severity::warning, 2, 6, "another point"},
      {"fill 1\ntail 05\nend\n", Severity::warning, 2, 1, "before the end byte"},
      {"skip 12 F5\nend\n", Severity::warning, 1, 9, "command byte"},
      {"end\nfill 1\n", Severity::warning, 2, 1, "never reads"},
      {"fill 1\n\n; done\n", Severity::warning, 1, 0, "no end byte"},
      {"", Severity::warning, 0, 0, "is empty: the reader draws the picture before it again"},
      {"; nothing but notes\n", Severity::warning, 0, 0, "is empty"},
      {"polyline 10,10 170,20\nend\n", Severity::warning, 1, 16,
       "point 170,20 reaches beyond the picture area (x 0 to 159, y 0 to 135)"},
      {"rects 0,0 1,1 150,10 20,5\nend\n", Severity::warning, 1, 15, "rectangle 150,10 20,5"},
      {"rects 200,200 100,100\nend\n", Severity::warning, 1, 7, "rectangle 200,200 100,100"},
      {"ellipses 10,130 5,10\nend\n", Severity::warning, 1, 10, "ellipse 10,130 5,10"},
      {"ellipses 3,60 5,10\nend\n", Severity::warning, 1, 10, "ellipse 3,60 5,10"},
      {"fill 1 80,140\nend\n", Severity::warning, 1, 8, "seed 80,140"},
  };
  for (const Expected& e : cases) expectDiagnostic(e);
}

TEST(PictureText, WhatStaysInsideThePictureAreaWarnsOfNothing) {
  // These reach the limits exactly and must not warn: 80 + 79 is 159 and 68 + 67 is 135.
  for (const char* text : {"polyline 0,0 159,135\nend\n", "rects 0,0 159,135\nend\n",
                           "ellipses 80,68 79,67\nend\n", "fill 1 159,135\nend\n"}) {
    EXPECT_TRUE(assemblePicture(text).diagnostics.empty()) << text;
  }
  // Compared whole, because a search for a part would not notice a suggestion added at the end.
  EXPECT_EQ(assemblePicture("circle 1,1\n").diagnostics.at(0).message, "unknown command 'circle'");
}

TEST(PictureText, WarnsAtTheByteThatPassesTheBuffer) {
  std::string text;
  // Each line is F5 and four bytes, so 204 of them fill offsets 0 to 1,019. The polyline takes
  // 1,020 to 1,024 and the end byte 1,025, which puts just two bytes past the buffer. Dropping one
  // line leaves 1,021 bytes.
  for (int i = 0; i < 204; ++i) text += "rects 1,1 2,2\n";  // 1,020 bytes
  text += "polyline 1,1 2,2\nend\n";
  AssembledPicture p = assemblePicture(text);
  ASSERT_EQ(p.bytes.size(), 1026u);
  // The end byte lies beyond what the reader loads too.
  ASSERT_EQ(p.diagnostics.size(), 2u);
  EXPECT_EQ(p.diagnostics[0].line, 205);
  EXPECT_EQ(p.diagnostics[0].column, 16);  // the y of the second point, byte 1,024
  EXPECT_EQ(p.diagnostics[0].message,
            "the picture has 1026 bytes: the reader loads only the first 1,024");
  EXPECT_EQ(p.diagnostics[1].line, 206);
  EXPECT_EQ(p.diagnostics[1].message.rfind("no end byte (FF) in the first 1,024 bytes", 0), 0u);

  // One rectangle fewer, and all of it is loaded.
  EXPECT_TRUE(assemblePicture(text.substr(text.find('\n') + 1)).diagnostics.empty());
}

TEST(PictureText, FormatsDiagnosticsForEditors) {
  // The column is left out when it is 0, and the line as well when both are, so no false position
  // is shown.
  EXPECT_EQ(formatDiagnostic({Severity::error, "a.txt", 3, 7, "bad"}), "a.txt:3:7: error: bad");
  EXPECT_EQ(formatDiagnostic({Severity::warning, "a.txt", 3, 0, "odd"}), "a.txt:3: warning: odd");
  EXPECT_EQ(formatDiagnostic({Severity::warning, "banner", 0, 0, "odd"}), "banner: warning: odd");
  // A CR or an escape sequence from a file must not overwrite or split the line.
  EXPECT_EQ(formatDiagnostic({Severity::error, "a\rb", 0, 0, "name 'x\x1B[2Jy' \x7F é"}),
            "a\\x0Db: error: name 'x\\x1B[2Jy' \\x7F é");
}

}  // namespace
}  // namespace tale::tools
