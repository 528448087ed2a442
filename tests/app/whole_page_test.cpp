// The images that tale writes hold the whole display area: after the first key has moved the
// picture one step, the exported screens and the dumped screens still show both edges of a
// frame around the picture area and the 40th character of a full text line, on every display.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "support/subcommand.h"
#include "support/temp_folder.h"
#include "support/whole_page.h"
#include "tests/tools/png_file.h"
#include "tools/commands.h"

namespace tale::app {
namespace {

namespace fs = std::filesystem;

struct DisplayCase {
  const char* display;               // tale export's name for it
  std::vector<std::string> reading;  // the options and keys that read it up to the page
  const char* pagePng;               // the dump of the page's key wait
};

const DisplayCase displays[] = {
    {"composite", {"--machine", "cga", "--keys", "n,space"}, "003.png"},
    {"rgb", {"--machine", "cga", "--keys", "y,space"}, "003.png"},
    {"pcjr", {"--machine", "pcjr", "--keys", "space"}, "002.png"},
};

TEST(WholePage, TheExportedPageShowsTheWholeDisplayArea) {
  for (const DisplayCase& c : displays) {
    SCOPED_TRACE(c.display);
    testing::TempFolder story;
    testing::writeWholePageStory(story);
    testing::TempFolder out;
    testing::Outcome r = testing::runSubcommand(
        tools::runExportCommand,
        {story.path().string(), "-o", (out / "pages").string(), "--display", c.display});
    ASSERT_EQ(r.status, 0) << r.err;
    auto page = testing::readPngFile(out / "pages" / "002.png");  // after the title screen
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(testing::wholePageProblem(*page), "");
  }
}

TEST(WholePage, TheDumpedPageShowsTheWholeDisplayAreaWithAndWithoutTheAspect) {
  for (const DisplayCase& c : displays) {
    for (const char* aspect : {"on", "off"}) {
      SCOPED_TRACE(std::string(c.display) + " aspect " + aspect);
      testing::TempFolder story;
      testing::writeWholePageStory(story);
      std::vector<std::string> args = c.reading;
      args.insert(args.end(), {"--frontend", "headless", "--aspect", aspect, "--dump",
                               (story / "dump").string(), story.path().string()});
      std::ostringstream out, err;
      ASSERT_EQ(runCommand(args, out, err), 0) << err.str();
      auto page = testing::readPngFile(story / "dump" / c.pagePng);
      ASSERT_TRUE(page.has_value());
      EXPECT_EQ(testing::wholePageProblem(*page), "");
    }
  }
}

}  // namespace
}  // namespace tale::app
