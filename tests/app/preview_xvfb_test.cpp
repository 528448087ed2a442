// The preview in a real window (Xvfb): a picture shown as it is being written, drawn again
// when its file is saved.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/x_server.h"

namespace tale::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int pixelsNear(const ScreenShot& shot, std::array<int, 3> want) {
  int count = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      std::array<int, 3> c = shot.at(x, y);
      bool near = true;
      for (int i = 0; i < 3; ++i) near = near && std::abs(c[i] - want[i]) <= 3;
      count += near ? 1 : 0;
    }
  }
  return count;
}

TEST(PreviewXvfb, ASavedPictureIsDrawnAgain) {
  for (const char* program : {"Xvfb", "xdotool", "import"}) {
    if (!onPath(program)) GTEST_SKIP() << "needs " << program;
  }
  TempFolder folder;
  const fs::path src = folder.path() / "src", picture = src / "HILL.txt";
  ASSERT_EQ(runTale("new " + quoted(src.string())).status, 0);
  std::ifstream in(picture);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::string skyBlue = "fill 3 120,20";
  ASSERT_NE(text.find(skyBlue), std::string::npos);

  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const std::string x = "DISPLAY=" + server.display() + " ";
  const fs::path status = folder.path() / "status", script = folder.path() / "run.sh";
  // SDL and the X libraries keep some memory to the end, which is no leak of ours.
  std::ofstream(script) << "ASAN_OPTIONS=detect_leaks=0 " << quoted(TALE_BINARY) << " preview "
                        << quoted(picture.string()) << " --frontend window </dev/null; echo $? > "
                        << quoted(status.string()) << "\n";
  ASSERT_EQ(std::system((x + "sh " + quoted(script.string()) + " >/dev/null 2>&1 &").c_str()), 0);

  const fs::path png = folder.path() / "screen.png";
  auto colourShows = [&](std::array<int, 3> colour) {
    for (int i = 0; i < 40; ++i) {
      if (std::system((x + "import -window root png:" + quoted(png.string())).c_str()) != 0) {
        return false;
      }
      std::optional<ScreenShot> shot = readPng(png);
      if (shot && pixelsNear(*shot, colour) > 20000) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  };
  auto keys = [&](const std::string& names) {
    std::this_thread::sleep_for(300ms);
    std::system((x + "xdotool mousemove 512 384 key " + names).c_str());
  };
  // The monitor question (composite), the title screen, then the picture's page.
  std::this_thread::sleep_for(1s);
  keys("n");
  keys("space");
  const std::array<int, 3> sky = {17, 153, 222}, pink = {255, 130, 234};
  ASSERT_TRUE(colourShows(sky)) << "the picture's page is not shown";

  text.replace(text.find(skyBlue), skyBlue.size(), "fill 12 120,20");
  const auto saved = std::chrono::steady_clock::now();
  std::ofstream(picture, std::ios::trunc) << text;
  EXPECT_TRUE(colourShows(pink)) << "the picture was not drawn again";
  std::cout << "drawn again and captured within "
            << std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - saved)
                   .count()
            << " ms of the save\n";

  // THE END, then the final prompt: a key other than ENTER ends the reading.
  keys("Escape");
  keys("Escape");
  for (int i = 0; i < 50 && !fs::exists(status); ++i) std::this_thread::sleep_for(100ms);
  std::ifstream result(status);
  int exitStatus = -1;
  result >> exitStatus;
  EXPECT_EQ(exitStatus, 0);
}

}  // namespace
}  // namespace tale::testing
