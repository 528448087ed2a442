/*
 * Hands lists of arguments to parseCommandLine and checks the ParsedCommandLine that comes back,
 * along with the text written to the two streams. Most tests go through parse(), which makes fresh
 * streams for each call, so nothing carries over between cases. A good line is judged by the
 * fields under reader, a refused one by exit status 2 and its error text. Options left out are
 * tested too, so a changed default fails here as much as a changed word.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "support/temp_folder.h"

namespace tale::app {
namespace {

// Hands over the error text only when err is given. What goes to out is dropped, so a test that
// reads the manual must call parseCommandLine itself.
ParsedCommandLine parse(const std::vector<std::string>& args, std::string* err = nullptr) {
  std::ostringstream out, errors;
  ParsedCommandLine parsed = parseCommandLine(args, out, errors);
  if (err) *err = errors.str();
  return parsed;
}

TEST(Options, FolderTailAndStack) {
  testing::TempFolder folder;
  std::string f = folder.path().string();
  // After "--" nothing is parsed as an option: the second "--machine" has no value, yet it is kept
  // as a plain tail word.
  ParsedCommandLine p = parse({f, "--machine", "pcjr", "--", "%4096", "--machine"});
  ASSERT_FALSE(p.exitStatus);
  EXPECT_EQ(p.reader.folder, folder.path());
  EXPECT_EQ(p.reader.display.machine, pc::MachineKind::pcjr);
  EXPECT_EQ(p.reader.tailWords, (std::vector<std::string>{"%4096", "--machine"}));

  // --stack is turned into a tail word put ahead of the others: 3000 becomes "%3000", the same
  // form as the "%4096" typed by hand above. The "x" follows "--", so it is not taken for the
  // folder.
  p = parse({"--stack", "3000", "--", "x"});
  EXPECT_EQ(p.reader.tailWords, (std::vector<std::string>{"%3000", "x"}));
  EXPECT_FALSE(p.reader.folder);
}

TEST(Options, WordsBecomeTheirValues) {
  ParsedCommandLine p =
      parse({"--composite", "flat", "--cga-era", "new", "--aspect", "off", "--border", "on",
             "--scale", "3", "--frontend", "headless", "--keys", "y,enter", "--dump", "out"});
  ASSERT_FALSE(p.exitStatus);
  const ReaderOptions& o = p.reader;
  EXPECT_EQ(o.screen.composite, screen::CompositeMode::flat);
  EXPECT_EQ(o.screen.era, screen::CgaEra::late);
  EXPECT_FALSE(o.screen.aspect);
  EXPECT_EQ(o.border, true);
  EXPECT_EQ(o.window.scale, 3);
  // The one --scale value must reach both the window's options and the screen's.
  EXPECT_EQ(o.screen.scale, 3);
  // Asserted, not expected, because the next line reads through the pointer; "auto" below leaves
  // it null.
  ASSERT_NE(o.frontend, nullptr);
  EXPECT_EQ(o.frontend->name, "headless");
  ASSERT_TRUE(o.headless.keys);
  EXPECT_EQ(o.headless.keys->size(), 2u);
  EXPECT_EQ(o.headless.dumpFolder, std::filesystem::path("out"));

  // Left out, each is the front end's or the screen's own default.
  ParsedCommandLine plain = parse({"--frontend", "auto"});
  ASSERT_FALSE(plain.exitStatus);
  EXPECT_EQ(plain.reader.frontend, nullptr);
  EXPECT_FALSE(plain.reader.border);
  EXPECT_FALSE(plain.reader.window.scale);
  EXPECT_FALSE(plain.reader.headless.keys);
  EXPECT_TRUE(plain.reader.screen.aspect);
  EXPECT_EQ(plain.reader.screen.composite, screen::CompositeMode::ntsc);
}

TEST(Options, EveryBadCommandLineHasOneStyle) {
  // Covers an unknown option, a word outside its list, text where a number belongs, a second
  // folder, a missing value and numbers out of range. 79 is just below 80, which the ReadingAloud
  // test accepts.
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"--bogus"},
                                             {"--machine", "vic20"},
                                             {"--stack", "lots"},
                                             {"a", "b"},
                                             {"--scale", "9"},
                                             {"--scale"},
                                             {"--scale-mode", "smooth"},
                                             {"--speech-rate", "79"},
                                             {"--speech-rate", "451"},
                                             {"--speech-rate", "fast"}}) {
    std::string err;
    ParsedCommandLine p = parse(args, &err);
    EXPECT_EQ(p.exitStatus, 2) << args[0];
    // Together with the search for the hint and its newline below, one newline in all means that
    // the hint closes the line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // "tale: ", the option's name, the message in lower case, and where to find help.
    ASSERT_EQ(err.rfind("tale: ", 0), 0u) << err;
    // Drops the six characters of "tale: ", then an option's name if one leads: in "--scale: text"
    // the colon is at 7, so the message starts at 9. Without a ": " the text stays whole, which is
    // why a leading '-' is accepted below.
    std::string message = err.substr(6);
    if (message.rfind("--", 0) == 0 && message.find(": ") != std::string::npos) {
      message = message.substr(message.find(": ") + 2);
    }
    // The cast is needed because islower is undefined for a negative char.
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(message[0])) || message[0] == '\'' ||
                message[0] == '-')
        << err;
    EXPECT_NE(err.find(" (try 'tale --help')\n"), std::string::npos) << err;
  }
}

TEST(Options, TheManualHasNoUsageBlockAndNamesEveryValue) {
  std::ostringstream out, err;
  ASSERT_EQ(parseCommandLine({"--help"}, out, err).exitStatus, 0);
  std::string manual = out.str();
  EXPECT_EQ(manual.find("Usage:"), std::string::npos) << manual;
  EXPECT_EQ(manual.find("TEXT"), std::string::npos) << manual;
  for (const char* named : {"--keys KEYS", "--dump DIR", "--stack BYTES", "--scale N",
                            "--scale-mode MODE", "the story that comes with tale"}) {
    EXPECT_NE(manual.find(named), std::string::npos) << named;
  }
}

TEST(Options, ReadingAloud) {
  ParsedCommandLine silent = parse({});
  EXPECT_FALSE(silent.reader.speak);
  EXPECT_EQ(silent.reader.voice.voice, "");
  EXPECT_FALSE(silent.reader.voice.wordsPerMinute);
  ParsedCommandLine p =
      parse({"--speak", "--voice", "en-gb", "--speech-rate", "80", "--speak-to", "heard"});
  ASSERT_FALSE(p.exitStatus);
  EXPECT_TRUE(p.reader.speak);
  EXPECT_EQ(p.reader.voice.voice, "en-gb");
  EXPECT_EQ(p.reader.voice.wordsPerMinute, 80);
  EXPECT_EQ(p.reader.headless.speechFolder, std::filesystem::path("heard"));
  // Neither --keys nor --dump is on this line, yet given() must be true.
  EXPECT_TRUE(p.reader.headless.given());
  // The later of two settings wins, so "=off" undoes the --speak before it.
  EXPECT_FALSE(parse({"--speak", "--speak=off"}).reader.speak);
  EXPECT_TRUE(parse({"--list-voices"}).listVoices);
}

TEST(Options, ScaleMode) {
  EXPECT_EQ(parse({}).reader.window.scaleMode, frontend::ScaleMode::fit);
  EXPECT_EQ(parse({"--scale-mode", "integer"}).reader.window.scaleMode,
            frontend::ScaleMode::integer);
}

TEST(Options, TerminalColoursAndGraphics) {
  using frontend::terminal::ColourChoice;
  using frontend::terminal::GraphicsChoice;
  ParsedCommandLine p = parse({});
  EXPECT_EQ(p.reader.terminal.colours, ColourChoice::automatic);
  EXPECT_EQ(p.reader.terminal.graphics, GraphicsChoice::automatic);
  struct Case {
    std::string colours;
    ColourChoice expected;
  };
  for (const Case& c :
       {Case{"truecolor", ColourChoice::trueColour}, Case{"256", ColourChoice::palette256},
        Case{"16", ColourChoice::palette16}}) {
    EXPECT_EQ(parse({"--colours", c.colours}).reader.terminal.colours, c.expected) << c.colours;
  }
  EXPECT_EQ(parse({"--graphics", "pixels"}).reader.terminal.graphics, GraphicsChoice::pixels);
  EXPECT_EQ(parse({"--graphics", "symbols"}).reader.terminal.graphics, GraphicsChoice::symbols);
  EXPECT_EQ(parse({"--graphics", "blocks"}).reader.terminal.graphics, GraphicsChoice::blocks);
}

TEST(Options, HelpAndVersion) {
  // Asking for help or the version is a success, unlike the 2 of a bad line.
  EXPECT_EQ(parse({"--help"}).exitStatus, 0);
  EXPECT_EQ(parse({"--version"}).exitStatus, 0);
}

}  // namespace
}  // namespace tale::app
