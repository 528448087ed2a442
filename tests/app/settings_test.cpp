/*
 * Checks the way from settings text to the options tale runs with. parseSettings splits the text
 * into numbered key and value lines plus warnings, parseCommandLine lays the command line's words
 * over those lines, and configText prints the outcome in the same form, so that it can be parsed
 * again. Most tests call these functions directly, with a short made-up file name that the
 * warnings then carry. Two go through the tale command itself, to cover the environment, the
 * settings file on disk and the exit status.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tale::app {
namespace {

using testing::quoted;
using testing::runTale;
using testing::TempFolder;

// What a file sets: each line "key=value" as read, and the warnings.
std::pair<std::vector<std::string>, std::vector<std::string>> readText(const std::string& text) {
  SettingsRead read = parseSettings(text, "f");
  std::vector<std::string> lines;
  for (const SettingLine& l : read.lines) {
    // The number is the line's place in the whole text, counted from 1 with comments, blank lines
    // and headings included: in the second case below, machine=pcjr stands after four such lines
    // and comes out as "5:machine=pcjr".
    lines.push_back(std::to_string(l.line) + ":" + l.key + "=" + l.value);
  }
  std::vector<std::string> warnings;
  for (const SettingWarning& w : read.warnings) warnings.push_back(w.text);
  return {lines, warnings};
}

TEST(Settings, LinesAreReadAndEachBadLineIsOneWarning) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
  };
  // 503 bytes with its line end. Were it split into pieces that are counted separately, the
  // numbers of the lines after it would be too high.
  const std::string longComment = "# " + std::string(500, 'x') + "\n";
  const std::vector<Case> cases = {
      {"machine = pcjr", {"1:machine=pcjr"}, {}},
      {"; comment\n# comment\n\n[reader]\nmachine=pcjr\n[window]\nscale = 3\n",
       {"5:machine=pcjr", "7:scale=3"},
       {}},
      {"bogus = 1\njust words\nscale = 2\n[open\nshelf = /srv/stories ; mine\n",
       {"3:scale=2", "5:shelf=/srv/stories"},
       {"f:1: no setting 'bogus'", "f:2: not a 'key = value' line",
        "f:4: not a 'key = value' line"}},
      // Lines longer than the library's line buffer still count as one line each.
      {longComment + "scale = 9\n" + longComment + "aspect = off\r\nnonsense\n",
       {"2:scale=9", "4:aspect=off"},
       {"f:5: not a 'key = value' line"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    auto [lines, warnings] = readText(c.text);
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(warnings, c.warnings) << c.text;
  }
}

TEST(Settings, TheOptionsCheckTheValuesAndTheCommandLineBeatsThem) {
  SettingsRead read = parseSettings(
      "machine = pcjr\nscale = 3\nborder = off\nfullscreen = on\nmonitor = rgb\ncolours = 256\n"
      "aspect = off\nmachine = vic20\nscale = 9\nfullscreen = maybe\nspeak = on\nvoice = en\n"
      "speech-rate = 200\n",
      "f");
  // No warning yet, although vic20, 9 and maybe are bad: parseSettings knows the keys, and the
  // values are judged later by parseCommandLine.
  ASSERT_TRUE(read.warnings.empty());
  std::ostringstream out, err;
  ParsedCommandLine fromFile = parseCommandLine({}, read, out, err);
  // An exit status that is set means tale should stop instead of reading. A bad value in the file
  // must leave it unset.
  ASSERT_FALSE(fromFile.exitStatus) << err.str();
  EXPECT_EQ(fromFile.reader.display.machine, pc::MachineKind::pcjr);
  EXPECT_EQ(fromFile.reader.window.scale, 3);
  EXPECT_EQ(fromFile.reader.border, false);
  EXPECT_EQ(fromFile.reader.window.fullscreen, true);
  EXPECT_EQ(fromFile.reader.display.monitor, display::DisplayKind::rgb);
  EXPECT_EQ(fromFile.reader.terminal.colours, frontend::terminal::ColourChoice::palette256);
  EXPECT_FALSE(fromFile.reader.screen.aspect);
  EXPECT_TRUE(fromFile.reader.speak);
  EXPECT_EQ(fromFile.reader.voice.voice, "en");
  EXPECT_EQ(fromFile.reader.voice.wordsPerMinute, 200);
  // Three lines the options refuse: one warning each, naming the line.
  const std::string warnings = err.str();
  // A warning is one line, so counting line ends counts the warnings.
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 3) << warnings;
  for (const char* line : {"f:8: ", "f:9: ", "f:10: 'fullscreen' is on or off"}) {
    EXPECT_NE(warnings.find(std::string("tale: warning: ") + line), std::string::npos) << warnings;
  }

  // The same file lines again, now with a command line against them, in both spellings: "--machine
  // cga" and "--scale=2".
  ParsedCommandLine given = parseCommandLine(
      {"--machine", "cga", "--scale=2", "--border", "on", "--monitor", "ask", "--aspect", "on"},
      read, out, err);
  ASSERT_FALSE(given.exitStatus) << err.str();
  EXPECT_EQ(given.reader.display.machine, pc::MachineKind::cga);
  EXPECT_EQ(given.reader.window.scale, 2);
  EXPECT_EQ(given.reader.border, true);
  // "ask" must undo the file's rgb, not just leave it alone: an unset monitor is how the question
  // to the user is kept.
  EXPECT_EQ(given.reader.display.monitor, std::nullopt);
  EXPECT_TRUE(given.reader.screen.aspect);
  // optionWords holds the file's accepted settings as well as the command line's: colours and
  // fullscreen are printed as set, though only the file named them. The line end before each key
  // keeps a commented "# scale = 2" from passing as a set one.
  const std::string printed = configText(given.optionWords, std::nullopt);
  for (const char* line : {"\nmachine = cga\n", "\nscale = 2\n", "\ncolours = 256\n",
                           "\nfullscreen = on\n", "\n# shelf = "}) {
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
  }
}

// Full screen said either way, in the file or on the command line, stands against the
// window's last state; said nowhere, it is left to that state.
// The file's own warnings and the values' come in the order of their lines, each named by its
// key, a misspelt key with the one it most likely means.
TEST(Settings, WarningsComeInLineOrderNamedByTheirKeys) {
  SettingsRead read =
      parseSettings("fulscreen = on\ncolours = 7\nscale = 2\nbogus = 1\nno line\n", "f");
  std::ostringstream out, err;
  ParsedCommandLine parsed = parseCommandLine({}, read, out, err);
  ASSERT_FALSE(parsed.exitStatus) << err.str();
  EXPECT_EQ(err.str(),
            "tale: warning: f:1: no setting 'fulscreen' (did you mean 'fullscreen'?)\n"
            "tale: warning: f:2: colours: '7' is none of auto, truecolor, 256 or 16\n"
            "tale: warning: f:4: no setting 'bogus'\n"
            "tale: warning: f:5: not a 'key = value' line\n");
  EXPECT_EQ(parsed.reader.window.scale, 2);
}

// --print-config says where the settings were read from, and when there is no file to read.
TEST(Settings, ThePrintedSettingsSayWhetherAFileWasRead) {
  TempFolder home;
  const std::filesystem::path file = home / "tale.conf";
  EXPECT_NE(configText({}, file).find("no settings file at " + file.string()), std::string::npos);
  // The next call has the same arguments as the last and must answer differently, so configText
  // has to look at the disk when it is called.
  home.write("tale.conf", "scale = 2\n");
  EXPECT_NE(configText({}, file).find("read from " + file.string()), std::string::npos);
  EXPECT_NE(configText({}, std::nullopt).find("no settings file"), std::string::npos);
}

TEST(Settings, FullScreenOnOrOffIsSaidAndTheLastWordWins) {
  struct Case {
    const char* file;
    std::vector<std::string> args;
    // Three states: on, off, and nullopt for said nowhere. An explicit off must not collapse into
    // nullopt.
    std::optional<bool> fullscreen;
    const char* printed;
  };
  // An unset full screen is printed as a commented off, a chosen off as a plain line. The last two
  // cases give the same two words in opposite order, and the later one wins.
  const Case cases[] = {
      {"", {}, std::nullopt, "\n# fullscreen = off\n"},
      {"fullscreen = off\n", {}, false, "\nfullscreen = off\n"},
      {"fullscreen = on\n", {}, true, "\nfullscreen = on\n"},
      {"fullscreen = off\n", {"--fullscreen"}, true, "\nfullscreen = on\n"},
      {"fullscreen = on\n", {"--fullscreen=off"}, false, "\nfullscreen = off\n"},
      {"", {"--fullscreen", "--fullscreen=off"}, false, "\nfullscreen = off\n"},
      {"", {"--fullscreen=off", "--fullscreen"}, true, "\nfullscreen = on\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.args.empty() ? "" : c.args.back()));
    std::ostringstream out, err;
    ParsedCommandLine parsed = parseCommandLine(c.args, parseSettings(c.file, "f"), out, err);
    ASSERT_FALSE(parsed.exitStatus) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(parsed.reader.window.fullscreen, c.fullscreen);
    const std::string printed = configText(parsed.optionWords, std::nullopt);
    EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
  }
  std::ostringstream out, err;
  // The value that only warns when it comes from the file ends the run with status 2 when it is
  // typed on the command line.
  EXPECT_EQ(parseCommandLine({"--fullscreen=maybe"}, out, err).exitStatus, 2);
}

TEST(Settings, TheFileLiesUnderTheConfigurationHome) {
  EXPECT_EQ(settingsFilePath("/x", "/home/u"), std::filesystem::path("/x/tale/tale.conf"));
  EXPECT_EQ(settingsFilePath(nullptr, "/home/u"),
            std::filesystem::path("/home/u/.config/tale/tale.conf"));
  // A relative configuration home is passed over as if it were not set, so the path does not
  // depend on the current folder.
  EXPECT_EQ(settingsFilePath("relative", "/home/u"),
            std::filesystem::path("/home/u/.config/tale/tale.conf"));
  EXPECT_EQ(settingsFilePath("", nullptr), std::nullopt);
}

TEST(Settings, PrintedSettingsReadBackAsThemselves) {
  auto r = runTale("--print-config --machine pcjr --scale 4");
  ASSERT_EQ(r.status, 0) << r.output;
  auto [lines, warnings] = readText(r.output);
  EXPECT_TRUE(warnings.empty()) << r.output;
  // The set ones as lines, the others as comments; every setting is named.
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.ends_with(":machine=pcjr"); }),
            lines.end());
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.ends_with(":scale=4"); }),
            lines.end());
  // The " = " after the name is found in set and commented lines alike, so a key missing from the
  // printout fails here.
  for (const SettingKey& key : settingKeys()) {
    EXPECT_NE(r.output.find(std::string(key.name) + " = "), std::string::npos) << key.name;
  }
  // What the file would say of each setting left in comments is what tale takes without it.
  std::string uncommented;
  for (std::string_view rest = r.output; !rest.empty();) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    // Drops the line and its line end. A last line without one has nothing more to drop, and the
    // min keeps the count within the text.
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    // Prose comments have no " = " and stay comments. Full screen stays one too, because its
    // printed off stands for unset, and uncommenting it would turn nullopt into false.
    if (line.starts_with("# ") && line.find(" = ") != std::string_view::npos &&
        !line.starts_with("# shelf") && !line.starts_with("# scale") &&
        !line.starts_with("# border") && !line.starts_with("# fullscreen")) {
      line.remove_prefix(2);
    }
    uncommented += std::string(line) + "\n";
  }
  std::ostringstream out, err;
  ParsedCommandLine asFile = parseCommandLine({}, parseSettings(uncommented, "p"), out, err);
  // The same options as the printout was made with, and no file: a printed default that differs
  // from the real one shows up in the comparisons below.
  ParsedCommandLine none = parseCommandLine({"--machine", "pcjr", "--scale", "4"}, out, err);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(asFile.reader.screen.composite, none.reader.screen.composite);
  EXPECT_EQ(asFile.reader.screen.era, none.reader.screen.era);
  EXPECT_EQ(asFile.reader.screen.aspect, none.reader.screen.aspect);
  EXPECT_EQ(asFile.reader.display, none.reader.display);
  EXPECT_EQ(asFile.reader.window.fullscreen, none.reader.window.fullscreen);
  EXPECT_EQ(asFile.reader.terminal.colours, none.reader.terminal.colours);
  EXPECT_EQ(asFile.reader.terminal.graphics, none.reader.terminal.graphics);
}

// Through the tale command: the file's settings apply, its bad lines warn, and a file that is
// not there or cannot be read does not stop a reading.
TEST(Settings, TheCommandReadsTheFileOfItsEnvironment) {
  TempFolder home;
  auto run = [&](const std::string& args) {
    // Points tale at the temporary folder, so that the settings of whoever runs the test play no
    // part.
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
  // The length is given because the text holds zero bytes; without it the string would end after
  // the T.
  story.write("credits", std::string("T\0A\0C\0", 6));
  auto fromFile = run("--machine cga --frontend headless --keys esc --dump " +
                      quoted(answered.path().string()) + " " + quoted(story.path().string()));
  ASSERT_EQ(fromFile.status, 0) << fromFile.output;
  auto byKey = runTale("--frontend headless --keys y,esc --dump " + quoted(typed.path().string()) +
                       " " + quoted(story.path().string()));
  ASSERT_EQ(byKey.status, 0) << byKey.output;
  EXPECT_EQ(answered.read("001.vram"), typed.read("002.vram"));
  // With the question already answered there is one screen to dump, where the keyed run has the
  // question as 001 and the title as 002.
  EXPECT_FALSE(std::filesystem::exists(answered / "002.vram"));

  std::filesystem::remove(home / "tale/tale.conf");
  // A folder in the file's place cannot be read as a file by any user, whereas root would get past
  // removed permissions.
  std::filesystem::create_directory(home / "tale/tale.conf");
  auto unreadable = run("--print-config");
  EXPECT_EQ(unreadable.status, 0);
  EXPECT_NE(unreadable.output.find("warning: cannot read the settings"), std::string::npos)
      << unreadable.output;
}

}  // namespace
}  // namespace tale::app
