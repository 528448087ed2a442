// Stories dropped on the window of a story being read, in a real X server (Xvfb), sent as a
// file manager sends them: a zip archive opens in the same window, a folder of stories opens
// as the shelf.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"
#include "support/zip_file.h"
// Last: Xlib's macros (None, Bool, Status, ...) clash with names in the headers above.
#include "support/picture_preview.h"
#include "support/window_process.h"

namespace tale::testing {
namespace {

using namespace std::chrono_literals;

// A story whose banner fills the picture area in `colour`.
std::vector<ZipEntry> storyFiles(const std::string& title, char colour) {
  return {{"credits", title + std::string("\0Tester\0Dropped\0", 16)},
          {"banner", std::string("\xF4") + colour + std::string("\x50\x44\xFF", 3)},
          {"story", "One page.\r"}};
}

void writeFolder(const std::filesystem::path& folder, const std::vector<ZipEntry>& files) {
  std::filesystem::create_directories(folder);
  for (const ZipEntry& file : files) {
    std::ofstream(folder / file.path, std::ios::binary) << file.bytes;
  }
}

// Waits for `window`'s title to hold `part`.
bool titleShows(XClient& client, Window window, const std::string& part) {
  return waitUntil([&] { return client.title(window).find(part) != std::string::npos; });
}

TEST(DropXvfb, ADroppedArchiveOpensInTheSameWindowAndAFolderOfStoriesAsTheShelf) {
  for (const char* program : {"Xvfb", "xdotool"}) {
    if (!onPath(program)) GTEST_SKIP() << "needs " << program;
  }
  TempFolder folder;
  writeFolder(folder / "alpha", storyFiles("Alpha", 3));
  writeZip(folder / "beta.zip", storyFiles("Beta", 12));
  writeFolder(folder / "shelf/gamma", storyFiles("Gamma", 3));

  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  XClient client(server.display());
  ASSERT_TRUE(client.ok());
  WindowProcess tale(TALE_BINARY, {(folder / "alpha").string(), "--frontend", "window"},
                     server.display(), folder / "tale.log");
  auto fills = [](std::array<int, 3> colour) {
    return [colour](const ScreenShot& shot) {
      return dotsNear(shot, colour) > PicturePreview::shownDots;
    };
  };
  // The monitor question (composite), then the title screen with the banner.
  const std::optional<Window> window =
      pressWhenDrawn(client, tale, "Alpha", "n", fills(compositeSky));
  ASSERT_TRUE(window) << "the first story is not shown";

  // What cannot be read is one line, and the reading goes on.
  std::ofstream(folder / "damaged.zip", std::ios::binary) << "PK\x03\x04 not really";
  ASSERT_TRUE(client.dropFile(*window, (folder / "damaged.zip").string()))
      << "the window did not take the drop";
  ASSERT_TRUE(client.dropFile(*window, (folder / "beta.zip").string()));
  EXPECT_TRUE(titleShows(client, *window, "Beta")) << client.title(*window);
  EXPECT_EQ(pressWhenDrawn(client, tale, "Beta", "n", fills(compositePink)), window)
      << "the dropped story is not shown in the same window";

  ASSERT_TRUE(client.dropFile(*window, (folder / "shelf").string()));
  const std::optional<Window> shelf = client.waitForWindow("A shelf of stories");
  EXPECT_TRUE(shelf) << "the shelf did not open\n" << client.shownWindows();
  EXPECT_EQ(client.findWindow("Beta"), std::nullopt) << "the story's window stayed";
  // ESC leaves the shelf, and with it tale.
  EXPECT_EQ(tale.end(), 0);
  std::ifstream log(folder / "tale.log");
  std::string lines((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(lines.find("damaged.zip"), std::string::npos) << lines;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
}

}  // namespace
}  // namespace tale::testing
