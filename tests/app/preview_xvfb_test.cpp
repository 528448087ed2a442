// The preview in a real window (Xvfb): a picture shown as it is being written, drawn again
// in the same window when its file is saved.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>

#include "support/temp_folder.h"
// Last: Xlib's macros (None, Bool, Status, ...) clash with names in the headers above.
#include "support/picture_preview.h"

namespace tale::testing {
namespace {

using namespace std::chrono_literals;

TEST(PreviewXvfb, ASavedPictureIsDrawnAgainInTheSameWindow) {
  for (const char* program : {"Xvfb", "xdotool"}) {
    if (!onPath(program)) GTEST_SKIP() << "needs " << program;
  }
  TempFolder folder;
  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  PicturePreview preview(TALE_BINARY, folder.path(), server);
  ASSERT_TRUE(preview.open()) << "the picture is not shown\n" << preview.log();
  const std::optional<Window> window = preview.window();

  // Generous limits: the speed is the benchmark's to show (bench/preview_latency.sh), this
  // only that the save is drawn, however loaded the machine.
  const auto saved = std::chrono::steady_clock::now();
  preview.save(12);
  EXPECT_TRUE(preview.waitForColour(compositePink, 20s)) << "the picture was not drawn again";
  std::cout << "drawn again within "
            << std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - saved)
                   .count()
            << " ms of the save\n";
  EXPECT_EQ(preview.client().findWindow("tale"), window) << "the window was opened anew\n"
                                                         << preview.client().shownWindows();

  preview.save(3);
  EXPECT_TRUE(preview.waitForColour(compositeSky, 20s)) << "the second save was not drawn";
  EXPECT_EQ(preview.end(), 0) << preview.log();
}

}  // namespace
}  // namespace tale::testing
