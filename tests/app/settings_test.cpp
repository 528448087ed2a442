#include "app/settings.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/options.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tale::app {
namespace {

using testing::quoted;
using testing::runTale;
using testing::TempFolder;

TEST(Settings, LinesApplyAndEachBadLineIsOneWarning) {
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> warnings;
  };
  const std::string longComment = "# " + std::string(500, 'x') + "\n";
  const std::vector<Case> cases = {
      {"machine = pcjr", {{"machine", "pcjr"}, {"scale", "fit"}}, {}},
      {"; comment\n# comment\n\n[reader]\nmachine=pcjr\n[window]\nscale = 3\nfullscreen = on\n",
       {{"machine", "pcjr"}, {"scale", "3"}, {"fullscreen", "on"}},
       {}},
      {"machine = vic20\nbogus = 1\njust words\nscale = 2\n[open\nshelf = /srv/stories ; mine\n",
       {{"machine", "cga"}, {"scale", "2"}, {"shelf", "/srv/stories"}},
       {"f:1: 'machine' is cga or pcjr, not 'vic20'", "f:2: no setting 'bogus'",
        "f:3: not a 'key = value' line", "f:5: not a 'key = value' line"}},
      // Lines longer than the library's line buffer still count as one line each.
      {longComment + "scale = 9\n" + longComment + "aspect = off\r\nnonsense\n",
       {{"aspect", "off"}, {"scale", "fit"}},
       {"f:2: 'scale' is fit, 1, 2, 3, 4, 5, 6, 7 or 8, not '9'", "f:5: not a 'key = value' line"}},
      {"", {{"machine", "cga"}}, {}},
  };
  for (const Case& c : cases) {
    SettingsRead read = parseSettings(c.text, "f");
    for (const auto& [key, value] : c.values) {
      EXPECT_EQ(read.settings.get(key), value) << c.text << " " << key;
    }
    EXPECT_EQ(read.warnings, c.warnings) << c.text;
  }
}

TEST(Settings, TheCommandLineBeatsTheFile) {
  SettingsRead read = parseSettings(
      "machine = pcjr\nscale = 3\nborder = off\nfullscreen = on\nmonitor = rgb\ncolours = 256\n"
      "aspect = off\n",
      "f");
  ASSERT_TRUE(read.warnings.empty());
  std::ostringstream out, err;
  ParsedCommandLine fromFile = parseCommandLine({}, read.settings, out, err);
  ASSERT_FALSE(fromFile.exitStatus) << err.str();
  EXPECT_EQ(fromFile.reader.machine, pc::MachineKind::pcjr);
  EXPECT_EQ(fromFile.reader.scale, 3);
  EXPECT_EQ(fromFile.reader.border, false);
  EXPECT_TRUE(fromFile.reader.fullscreen);
  EXPECT_EQ(fromFile.reader.monitor, MonitorAnswer::rgb);
  EXPECT_EQ(fromFile.reader.colours, TerminalColours::palette256);
  EXPECT_FALSE(fromFile.reader.screen.aspect);

  ParsedCommandLine given = parseCommandLine({"--machine", "cga", "--scale", "fit", "--border",
                                              "auto", "--monitor", "ask", "--aspect", "on"},
                                             read.settings, out, err);
  ASSERT_FALSE(given.exitStatus) << err.str();
  EXPECT_EQ(given.reader.machine, pc::MachineKind::cga);
  EXPECT_FALSE(given.reader.scale);
  EXPECT_FALSE(given.reader.border);
  EXPECT_EQ(given.reader.monitor, MonitorAnswer::ask);
  EXPECT_TRUE(given.reader.screen.aspect);
  EXPECT_EQ(given.inForce.get("machine"), "cga");
  EXPECT_EQ(given.inForce.get("colours"), "256");
}

TEST(Settings, TheFileLiesUnderTheConfigurationHome) {
  EXPECT_EQ(settingsFilePath("/x", "/home/u"), std::filesystem::path("/x/tale/tale.conf"));
  EXPECT_EQ(settingsFilePath(nullptr, "/home/u"),
            std::filesystem::path("/home/u/.config/tale/tale.conf"));
  EXPECT_EQ(settingsFilePath("relative", "/home/u"),
            std::filesystem::path("/home/u/.config/tale/tale.conf"));
  EXPECT_EQ(settingsFilePath("", nullptr), std::nullopt);
}

TEST(Settings, PrintedSettingsReadBackAsThemselves) {
  auto r = runTale("--print-config --machine pcjr --scale 4");
  ASSERT_EQ(r.status, 0) << r.output;
  SettingsRead read = parseSettings(r.output, "printed");
  EXPECT_TRUE(read.warnings.empty()) << r.output;
  EXPECT_EQ(read.settings.get("machine"), "pcjr");
  EXPECT_EQ(read.settings.get("scale"), "4");
  EXPECT_EQ(read.settings.get("composite"), "ntsc");
}

// Through the tale command: the file's settings apply, its bad lines warn, and a file that is
// not there or cannot be read does not stop a reading.
TEST(Settings, TheCommandReadsTheFileOfItsEnvironment) {
  TempFolder home;
  auto run = [&](const std::string& args) {
    return runTale(args, "XDG_CONFIG_HOME=" + quoted(home.path().string()));
  };
  EXPECT_EQ(run("--print-config").output.find("warning"), std::string::npos);

  home.write("tale/tale.conf", "machine = pcjr\nmonitor = rgb\nzoom = 2\n");
  auto printed = run("--print-config");
  EXPECT_NE(printed.output.find("\nmachine = pcjr\n"), std::string::npos) << printed.output;
  EXPECT_NE(printed.output.find("tale.conf:3: no setting 'zoom'"), std::string::npos);
  EXPECT_NE(run("--print-config --machine cga").output.find("\nmachine = cga\n"),
            std::string::npos);

  // The monitor answered from the file: the CGA's first screen is the title, as after a Y.
  TempFolder story, answered, typed;
  story.write("story", "Once.\r");
  story.write("credits", std::string("T\0A\0C\0", 6));
  auto fromFile = run("--machine cga --frontend headless --keys esc --dump " +
                      quoted(answered.path().string()) + " " + quoted(story.path().string()));
  ASSERT_EQ(fromFile.status, 0) << fromFile.output;
  auto byKey = runTale("--frontend headless --keys y,esc --dump " + quoted(typed.path().string()) +
                       " " + quoted(story.path().string()));
  ASSERT_EQ(byKey.status, 0) << byKey.output;
  EXPECT_EQ(answered.read("001.vram"), typed.read("002.vram"));
  EXPECT_FALSE(std::filesystem::exists(answered / "002.vram"));

  std::filesystem::remove(home / "tale/tale.conf");
  std::filesystem::create_directory(home / "tale/tale.conf");
  auto unreadable = run("--print-config");
  EXPECT_EQ(unreadable.status, 0);
  EXPECT_NE(unreadable.output.find("warning: cannot read the settings"), std::string::npos)
      << unreadable.output;
}

}  // namespace
}  // namespace tale::app
