/*
 * Runs the reader from its first screen against files in a temporary folder, with a list of key
 * names in place of a person at the keyboard. The screen is captured at each wait for a key, so
 * waits[n] shows what stood there before key n took effect, as text rows and as video memory. A
 * run on the default machine passes the monitor question, the title screen, the story pages and
 * the final prompt in that order, which is why the story checks begin at waits[2]. Story and
 * picture files must exist before run, or be replaced from beforeWait while it is under way. The
 * last test starts the program directly, with too little memory, and expects a StartFailure.
 */
#include "reader/reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/reader_run.h"

namespace tale::reader {
namespace {

using testing::ReaderRun;
using namespace std::string_literals;

// Three texts, each ended by a NUL. The s suffix keeps the embedded NULs; a conversion from a
// plain literal would stop after "The Title".
const std::string credits = "The Title\0An Author\0Third line\0"s;

// A story row with "THE  END" centred behind the text on it.
std::string endRow(const std::string& text) {
  // Eight characters from column 16 stand centred in 40. "First" gets 11 blanks. The text may have
  // 16 characters at most: a longer one would wrap the unsigned subtraction to a huge count.
  return text + std::string(16 - text.size(), ' ') + "THE  END";
}

// A composite pixel's nibble, from a snapshot of video memory.
uint8_t nibble(const std::vector<uint8_t>& video, int x, int y) {
  // Two pixels share a byte, the left one in the high nibble: x = 159 reads the low nibble of byte
  // 79 in its row.
  uint8_t byte = video[pc::cgaMode4.layout.rowOffset(static_cast<unsigned>(y)) + x / 2];
  return x % 2 ? byte & 0x0F : byte >> 4;
}

TEST(Reader, MonitorQuestionThenTitleScreen) {
  ReaderRun r;
  r.folder.write("credits", credits);
  r.folder.write("story", "Hello.");
  EXPECT_EQ(r.run({"n", "esc"}), 0);
  ASSERT_EQ(r.waits.size(), 2u);
  EXPECT_EQ(r.waits[0].kind, pc::KeyWait::blinking);
  EXPECT_EQ(r.waits[0].row(1), "  Are you using an RGB monitor? (Y/N)   ");
  const auto& title = r.waits[1];
  EXPECT_EQ(title.kind, pc::KeyWait::plain);
  EXPECT_EQ(title.trimmed(4), "        The Title");
  EXPECT_EQ(title.trimmed(6), "            By");
  EXPECT_EQ(title.trimmed(7), "        An Author");
  EXPECT_EQ(title.trimmed(9), "        Third line");
  EXPECT_EQ(title.row(18), "With a little help from  Quenlow-Dantry.");
  EXPECT_EQ(title.row(22), "   Press ANY key to go to next page.    ");
  EXPECT_EQ(title.row(23), " You may press ESC to QUIT at any time. ");
  EXPECT_NE(r.machine().video.modeControl() & pc::modebit::hires, 0)
      << "composite, and the title stays";
  // The frame around the picture area.
  EXPECT_EQ(nibble(title.video, 0, 0), 0xF);
  // The opposite corner of the frame: the picture area is 160 pixels wide and 136 rows high, so
  // row 136 below must be blank.
  EXPECT_EQ(nibble(title.video, 159, 135), 0xF);
  EXPECT_EQ(nibble(title.video, 80, 136), 0);
}

TEST(Reader, MonitorAnswers) {
  constexpr uint8_t rgb = 1;  // blue background, palette 0
  constexpr uint8_t composite = pc::colourbit::palette | pc::colourbit::intensity | 15;
  struct Case {
    std::string key;
    uint8_t colourSelect;
  } cases[] = {{"y", rgb},           {"Y", rgb},         {"n", composite},
               {"enter", composite}, {"esc", composite}, {"f1", composite}};
  // Y in either case selects RGB; the other keys tried here count as no. Escape does not quit at
  // this question: the title screen still follows as the second wait.
  for (const Case& c : cases) {
    ReaderRun r;
    r.run({c.key, "esc"});
    EXPECT_EQ(r.machine().video.colourSelect(), c.colourSelect) << c.key;
    EXPECT_EQ(r.waits.size(), 2u) << "asked once";
  }
}

TEST(Reader, NoQuestionOnAPcjr) {
  ReaderRun r(pc::MachineKind::pcjr);
  r.run({"esc"});
  ASSERT_EQ(r.waits.size(), 1u);
  EXPECT_EQ(r.waits[0].trimmed(18), "With a little help from  Quenlow-Dantry.");
  EXPECT_EQ(r.machine().video.mode(), 9);
}

TEST(Reader, EscapeInTheStoryLeadsToTheFinalPrompt) {
  ReaderRun r;
  std::string story;
  // The story window has seven rows, 18 to 24, so the seventh CR causes the page wait and the
  // eighth line is still unwritten when Escape arrives.
  for (int i = 0; i < 8; ++i) story += "Line\r";
  r.folder.write("story", story);
  EXPECT_EQ(r.run({"n", "space", "esc", "x"}), 0);
  ASSERT_EQ(r.waits.size(), 4u);
  EXPECT_EQ(r.waits[2].trimmed(24), "Line") << "a full page";
  EXPECT_EQ(r.waits[3].row(18), "  Press ENTER to read the story again.  ");
  EXPECT_EQ(r.waits[3].kind, pc::KeyWait::blinking);
  EXPECT_EQ(r.machine().video.read(0xB800, 0), 0) << "the display is set up again at the end";
}

TEST(Reader, EnterReadsAllThreeFilesAgain) {
  ReaderRun r;
  r.folder.write("credits", credits);
  r.folder.write("story", "First");
  // The count passed here includes the wait about to begin, so 4 means waits[3], the final prompt.
  // The files change there, before Enter, and the new title is already on waits[4]. The monitor
  // question is not asked a second time.
  r.beforeWait = [&](size_t n) {
    if (n == 4) {
      r.folder.write("credits", "New\0By me\0x\0"s);
      r.folder.write("story", "Second");
    }
  };
  r.run({"n", "space", "space", "enter", "space", "space", "esc"});
  ASSERT_EQ(r.waits.size(), 7u);
  EXPECT_EQ(r.waits[2].trimmed(18), endRow("First"));
  EXPECT_EQ(r.waits[4].trimmed(4), "           New");
  EXPECT_EQ(r.waits[5].trimmed(18), endRow("Second"));
}

TEST(Reader, MissingOrEmptyStoryShowsTheEndAtOnce) {
  for (bool empty : {false, true}) {
    ReaderRun r;
    if (empty) r.folder.write("story", "");
    r.run({"n", "space", "esc"});
    ASSERT_EQ(r.waits.size(), 4u);
    EXPECT_EQ(r.waits[2].row(18), "                THE  END                ");
    EXPECT_EQ(r.waits[2].kind, pc::KeyWait::blinking);
  }
}

TEST(Reader, StoryBeginningWithAMarkerReplacesTheBannerAtOnce) {
  ReaderRun r;
  r.folder.write("banner", "\xF0\x10\x40\x20\x40\xFF");  // a line on row 64
  r.folder.write("A.PIC", "\xF0\x10\x20\x20\x20\xFF");   // a line on row 32
  // A marker is a picture name between ']' and '['; the reader adds ".PIC". With no text before it
  // there is no wait, so waits[2] already shows A.
  r.folder.write("story", "]A[Hello");
  r.run({"n", "space", "esc"});
  ASSERT_EQ(r.waits.size(), 4u);
  const auto& page = r.waits[2];
  EXPECT_EQ(page.trimmed(18), endRow("Hello"));
  EXPECT_EQ(nibble(page.video, 20, 32), 0xF);
  EXPECT_EQ(nibble(page.video, 20, 64), 0x0) << "the banner is gone";
  EXPECT_EQ(nibble(page.video, 0, 100), 0xF) << "the frame";
  EXPECT_EQ(nibble(r.waits[1].video, 20, 64), 0xF) << "the banner on the title screen";
}

TEST(Reader, TwoMarkersInARow) {
  ReaderRun r;
  r.folder.write("A.PIC", "\xF0\x10\x20\x20\x20\xFF");
  r.folder.write("B.PIC", "\xF0\x10\x30\x20\x30\xFF");
  r.folder.write("story", "Text]A[]B[");
  // The waits are the question, the title, "Text" before A, picture A before B, picture B with the
  // end line, and the final prompt. The last one gets no key from the script.
  r.run({"n", "space", "k", "k", "esc"});
  ASSERT_EQ(r.waits.size(), 6u);
  EXPECT_EQ(r.waits[2].trimmed(18), "Text") << "the page waits before picture A";
  EXPECT_EQ(r.waits[3].trimmed(18), "") << "picture A with an empty story window";
  EXPECT_EQ(nibble(r.waits[3].video, 20, 32), 0xF);
  EXPECT_EQ(nibble(r.waits[4].video, 20, 48), 0xF);
  EXPECT_EQ(nibble(r.waits[4].video, 20, 32), 0x0);
  EXPECT_EQ(r.waits[4].trimmed(18), "                THE  END");
}

TEST(Reader, PicturesThatCannotBeLoadedKeepThePreviousOne) {
  struct Case {
    std::string marker;
  } cases[] = {{"]MISSING["}, {"]../OUT["}, {"]ABCDEFGHIJKLMNOP["}, {"]/etc/A["}, {"]LINK["}};
  for (const Case& c : cases) {
    ReaderRun r;
    testing::TempFolder outside;
    const char* line32 = "\xF0\x10\x20\x20\x20\xFF";
    // The file does exist, so keeping picture X shows that the name itself was refused, not that a
    // file was missing.
    r.folder.write("ABCDEFGHIJKLMNOP.PIC", line32);  // a name of 16 bytes
    outside.write("A.PIC", line32);
    std::filesystem::create_symlink(outside.path() / "A.PIC", r.folder.path() / "LINK.PIC");
    r.folder.write("story", "One]X[" + c.marker + "Two");
    r.folder.write("X.PIC", "\xF0\x10\x50\x20\x50\xFF");
    r.run({"n", "space", "space", "space", "esc"});
    ASSERT_EQ(r.waits.size(), 6u) << c.marker;
    EXPECT_EQ(nibble(r.waits[4].video, 20, 80), 0xF) << c.marker << ": X stays";
    // The pictures that must not load would draw on row 32, while X draws on row 80, so the two
    // checks tell a kept picture from a replaced one.
    EXPECT_EQ(nibble(r.waits[4].video, 20, 32), 0x0) << c.marker;
    EXPECT_EQ(r.waits[4].trimmed(18), endRow("Two")) << c.marker;
  }
}

TEST(Reader, MarkerNamesAndUnclosedMarkers) {
  ReaderRun r;
  r.folder.write("[X.PIC", "\xF0\x10\x20\x20\x20\xFF");
  // A '[' directly after the ']' belongs to the name, so the first marker names "[X" and closes at
  // the second '['. The later ']' has no closing '[': the reader waits on "Go", then shows the end
  // line without writing NEVER.
  r.folder.write("story", "][X[Go ]NEVER");
  r.run({"n", "space", "k", "esc"});
  ASSERT_EQ(r.waits.size(), 5u);
  EXPECT_EQ(nibble(r.waits[2].video, 20, 32), 0xF) << "the file [X.PIC";
  EXPECT_EQ(r.waits[2].trimmed(18), "Go");
  EXPECT_EQ(r.waits[3].trimmed(18), endRow("")) << "the unclosed marker ends the reading";
}

TEST(Reader, EmptyPictureFileDrawsThePreviousBufferAgain) {
  ReaderRun r;
  r.folder.write("A.PIC", "\xF0\x10\x20\x20\x20\xFF");
  r.folder.write("E.PIC", "");
  r.folder.write("story", "]A[a]E[b");
  r.run({"n", "space", "k", "esc"});
  ASSERT_EQ(r.waits.size(), 5u);
  // E.PIC holds no bytes to replace those of A, so the line of A is drawn once more. Unlike a
  // missing file, this counts as a load.
  EXPECT_EQ(nibble(r.waits[3].video, 20, 32), 0xF);
  EXPECT_EQ(r.waits[3].trimmed(18), endRow("b"));
}

TEST(Reader, EscapeAtTheWaitBeforeAMarkerSkipsThePicture) {
  ReaderRun r;
  r.folder.write("A.PIC", "\xF0\x10\x20\x20\x20\xFF");
  r.folder.write("story", "Text]A[more");
  r.run({"n", "space", "esc", "x"});
  ASSERT_EQ(r.waits.size(), 4u);
  EXPECT_EQ(r.waits[3].trimmed(18), "  Press ENTER to read the story again.");
  EXPECT_EQ(nibble(r.waits[3].video, 20, 32), 0x0) << "A was not loaded";
}

TEST(Reader, KeyWithoutCharacterAtAPagePauseStillWaitsAtTheMarker) {
  ReaderRun r;
  r.folder.write("A.PIC", "\xF0\x10\x20\x20\x20\xFF");
  std::string story;
  // Seven CR-ended rows fill the window, so the page turns just before the marker is reached.
  for (int i = 0; i < 7; ++i) story += "r\r";
  r.folder.write("story", story + "]A[x");
  // "left" answers the page pause at waits[2] but brings no character, so the marker waits again
  // at waits[3] over an empty window. "k" then lets picture A load, and waits[4] shows it.
  r.run({"n", "space", "left", "k", "esc"});
  ASSERT_EQ(r.waits.size(), 6u);
  EXPECT_EQ(r.waits[3].trimmed(18), "") << "the arrow turned the page; the marker waits once more";
  EXPECT_EQ(nibble(r.waits[4].video, 20, 32), 0xF);
}

// The texts are centred in a window 20 columns wide that starts at column 3. "Only" has 4
// characters: (20 - 4) / 2 = 8, plus 3 gives 11 leading blanks. An odd remainder rounds down, so
// the 13 characters of "No NUL at all" start at 3 + 3 = 6.
TEST(Reader, CreditsEdgeCases) {
  struct Case {
    std::string credits;
    std::vector<std::pair<int, std::string>> rows;
  } cases[] = {
      // Fewer than three texts: the missing lines are empty.
      {"Only\0"s, {{4, "           Only"}, {6, "            By"}, {7, ""}}},
      {"No NUL at all", {{4, "      No NUL at all"}}},
      // Exactly 20 characters: the cursor moves on and the rest stand one row lower.
      {"TwentyCharactersLong\0A\0B\0"s, {{4, "   TwentyCharactersLong"}, {7, "            By"}}},
      // Longer than 20: starts at column 0 of its window and wraps.
      {"A title that is far too long\0x\0y\0"s,
       {{4, "   A title that is far"}, {5, "   too long"}}},
  };
  for (const Case& c : cases) {
    ReaderRun r;
    r.folder.write("credits", c.credits);
    r.run({"n", "esc"});
    ASSERT_EQ(r.waits.size(), 2u);
    for (const auto& [row, text] : c.rows) {
      EXPECT_EQ(r.waits[1].trimmed(row), text) << c.credits << " row " << row;
    }
  }
}

}  // namespace
}  // namespace tale::reader

namespace tale::reader {
namespace {

TEST(Reader, EndsWithAMessageWhenItsBuffersCannotBeHad) {
  testing::TempFolder folder;
  pc::MachineConfig config{story::diskFolder(folder.path())};
  config.memory.totalParagraphs = 0x0700;  // about 4 KB free behind the program
  pc::Machine machine(config);
  testing::FakeHost host;
  try {
    // The tail asks for a 4096-byte stack reserve, which the small machine cannot supply. FAIL
    // covers a normal return; an exception of another type would also fail the test.
    runProgram(machine, host, " %4096");
    FAIL() << "the reading started";
  } catch (const StartFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("stack reserve of 4096 bytes"), std::string::npos)
        << "names the size asked for: " << failure.what();
  }
  EXPECT_TRUE(host.waits.empty()) << "nothing was shown";
}

}  // namespace
}  // namespace tale::reader
