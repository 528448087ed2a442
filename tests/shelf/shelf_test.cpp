// The shelf of a folder, through the tale command: which stories it shows, which it leaves
// off and why, and a story read from it that comes back to it at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "shelf/shelf_entries.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/zip_file.h"

namespace tale::shelf {
namespace {

namespace fs = std::filesystem;
using testing::quoted;
using testing::runTale;
using testing::TempFolder;

const std::string banner("\xF0\x01\x01\x05\x05\xFF", 6);

std::string credits(const std::string& title, const std::string& author) {
  return title + std::string(1, '\0') + author + std::string(1, '\0') + "x" + std::string(1, '\0');
}

// Three story folders, two archives (one of them cut short), and a folder that holds no story.
void makeShelf(const TempFolder& shelf) {
  shelf.write("moss/credits", credits("Moss", "Ann"));
  shelf.write("moss/banner", banner);
  shelf.write("moss/story", "Moss went out.\r");
  shelf.write("kite/STORY", "A kite.\r");  // no credits: the folder's name is its title
  shelf.write("Zebra/credits", credits("Zebra", "Cy"));
  shelf.write("Zebra/story", "Stripes.\r");
  shelf.write("notes/readme", "not a story");
  testing::writeZip(shelf / "owl.zip", {{"OWL/CREDITS", credits("an Owl", "Bo")},
                                        {"OWL/BANNER", banner},
                                        {"OWL/STORY", std::string(3000, 'o') + "\r"}});
  const std::string whole = shelf.read("owl.zip");
  shelf.write("cut.ZIP", whole.substr(0, whole.size() / 2));
}

TEST(Shelf, ShowsTheStoriesByTitleAndNotesWhatItLeavesOff) {
  TempFolder shelf;
  makeShelf(shelf);
  ShelfScan scan = scanShelf(shelf.path());
  std::vector<std::string> shown;
  for (const ShelfEntry& e : scan.entries) shown.push_back(e.title + "/" + e.author);
  EXPECT_EQ(shown, (std::vector<std::string>{"an Owl/Bo", "kite/", "Moss/Ann", "Zebra/Cy"}));
  ASSERT_EQ(scan.notes.size(), 2u);
  EXPECT_NE(scan.notes[0].find("left off 'cut.ZIP': cannot read"), std::string::npos);
  EXPECT_EQ(scan.notes[1], "left off 'notes': it holds no story file");
}

TEST(Shelf, AStoryReadFromTheShelfComesBackToIt) {
  TempFolder shelf, dump;
  makeShelf(shelf);
  // Down to Moss, open it, answer the monitor, ESC on its title screen ends it; back on the
  // shelf, type a for the Owl and leave.
  auto r = runTale("--frontend headless --keys down,down,enter,n,esc,a,esc --dump " +
                   quoted(dump.path().string()) + " " + quoted(shelf.path().string()));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("tale: shelf: left off 'cut.ZIP'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("tale: shelf: left off 'notes'"), std::string::npos) << r.output;
  const std::string first = dump.read("001.txt");
  EXPECT_NE(first.find("> an Owl - by Bo\n  kite\n  Moss - by Ann\n  Zebra - by Cy\n"),
            std::string::npos)
      << first;
  EXPECT_NE(dump.read("003.txt").find("> Moss - by Ann"), std::string::npos);
  // The story's screens follow in the same numbering, with their video memory.
  EXPECT_NE(dump.read("004.txt").find("RGB monitor"), std::string::npos);
  EXPECT_NE(dump.read("005.txt").find("Moss"), std::string::npos);
  EXPECT_TRUE(fs::exists(dump / "005.vram"));
  // After the story: the shelf again, with Moss still picked, then the Owl; text alone.
  size_t count = 0;
  for (const auto& file : fs::directory_iterator(dump.path())) {
    count += file.path().extension() == ".txt";
  }
  auto name = [](size_t n) { return std::string(n < 10 ? "00" : "0") + std::to_string(n); };
  EXPECT_NE(dump.read(name(count - 1) + ".txt").find("> Moss - by Ann"), std::string::npos);
  EXPECT_NE(dump.read(name(count) + ".txt").find("> an Owl - by Bo"), std::string::npos)
      << dump.read(name(count) + ".txt");
  EXPECT_FALSE(fs::exists(dump / (name(count) + ".vram")));
}

// The monitor question is asked by the first story read from the shelf alone: the answer holds
// for every story after it.
TEST(Shelf, TheMonitorQuestionIsAskedOnceARun) {
  TempFolder shelf, dump;
  makeShelf(shelf);
  // The Owl, answered Y and left on its title screen; then Moss, then Zebra, each left so.
  auto r = runTale(
      "--frontend headless --keys enter,y,esc,down,down,enter,esc,down,enter,esc,esc "
      "--dump " +
      quoted(dump.path().string()) + " " + quoted(shelf.path().string()));
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> screens;
  for (size_t n = 1;
       fs::exists(dump / (std::string(n < 10 ? "00" : "0") + std::to_string(n) + ".txt")); ++n) {
    screens.push_back(dump.read(std::string(n < 10 ? "00" : "0") + std::to_string(n) + ".txt"));
  }
  const auto asked = std::count_if(screens.begin(), screens.end(), [](const std::string& screen) {
    return screen.find("RGB monitor") != std::string::npos;
  });
  EXPECT_EQ(asked, 1);
  // Each story's title screen was shown, the later ones straight after the shelf.
  for (const char* title : {"an Owl", "Moss", "Zebra"}) {
    EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [&](const std::string& screen) {
      return screen.find(title) != std::string::npos &&
             screen.find("Press ANY") != std::string::npos;
    })) << title;
  }
}

TEST(Shelf, TheSettingsShelfStandsInForTheBundledStory) {
  TempFolder config, shelf, empty, dump;
  makeShelf(shelf);
  config.write("tale/tale.conf", "shelf = " + shelf.path().string() + "\n");
  auto r = runTale("--frontend headless --keys esc --dump " + quoted(dump.path().string()),
                   "cd " + quoted(empty.path().string()) +
                       " && XDG_CONFIG_HOME=" + quoted(config.path().string()));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(dump.read("001.txt").find("A shelf of stories"), std::string::npos);
}

TEST(Shelf, AShelfWithoutAStoryIsNoStoryFolderAndLeavesNoDump) {
  TempFolder shelf, out;
  shelf.write("notes/readme", "not a story");
  shelf.write("cut.zip", "PK");
  auto r = runTale("--frontend headless --keys esc --dump " + quoted((out / "dump").string()) +
                   " " + quoted(shelf.path().string()));
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("left off 'notes'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("left off 'cut.zip'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("is not a story folder"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(out / "dump"));
}

TEST(Shelf, NamesThatCarryEscapesShowAsEscapes) {
  // A story folder without credits, which the shelf names by its folder, and a folder that
  // holds no story, which is left off with its name: names that would set the terminal's
  // title and take it off the alternate screen, a C1 CSI and bytes that are no UTF-8. The
  // shelf's lines and the notes on standard error show them as escapes.
  TempFolder shelf, dump;
  const std::string title = "\x1b]0;PWNED\x07";
  const std::string screen =
      "\x1b[?1049l\xC2\x9B"
      "2J\xFF";
  shelf.write(title + "/story", "A story.\r");
  shelf.write(screen + "/readme", "not a story");
  auto r = runTale("--frontend headless --keys esc --dump " + quoted(dump.path().string()) + " " +
                   quoted(shelf.path().string()));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string lines = dump.read("001.txt");
  EXPECT_NE(lines.find("> \\x1B]0;PWNED\\x07\n"), std::string::npos) << lines;
  EXPECT_NE(r.output.find("left off '\\x1B[?1049l\\xC2\\x9B2J\\xFF'"), std::string::npos)
      << r.output;
  for (const std::string* text : {&lines, static_cast<const std::string*>(&r.output)}) {
    EXPECT_EQ(text->find_first_of("\x1b\x07\xFF"), std::string::npos) << *text;
    EXPECT_EQ(text->find("\xC2\x9B"), std::string::npos) << *text;
  }
}

}  // namespace
}  // namespace tale::shelf
