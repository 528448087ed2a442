#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_folder.h"

namespace tale::app {
namespace {

ParsedCommandLine parse(const std::vector<std::string>& args, std::string* err = nullptr) {
  std::ostringstream out, errors;
  ParsedCommandLine parsed = parseCommandLine(args, out, errors);
  if (err) *err = errors.str();
  return parsed;
}

TEST(Options, FolderTailAndStack) {
  testing::TempFolder folder;
  std::string f = folder.path().string();
  ParsedCommandLine p = parse({f, "--machine", "pcjr", "--", "%4096", "--machine"});
  ASSERT_FALSE(p.exitStatus);
  EXPECT_EQ(p.reader.folder, folder.path());
  EXPECT_EQ(p.reader.machine, pc::MachineKind::pcjr);
  EXPECT_EQ(p.reader.tailWords, (std::vector<std::string>{"%4096", "--machine"}));

  p = parse({"--stack", "3000", "--", "x"});
  EXPECT_EQ(p.reader.tailWords, (std::vector<std::string>{"%3000", "x"}));
  EXPECT_FALSE(p.reader.folder);
}

TEST(Options, BadCommandLinesAreOneLineAndStatusTwo) {
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"--bogus"},
                                             {"/no/such/folder"},
                                             {"--machine", "vic20"},
                                             {"--stack", "lots"},
                                             {"--colours", "8"},
                                             {"--graphics", "ascii"},
                                             {"a", "b"}}) {
    std::string err;
    ParsedCommandLine p = parse(args, &err);
    EXPECT_EQ(p.exitStatus, 2) << args[0];
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("--help"), std::string::npos) << err;
  }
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
  EXPECT_EQ(parse({"--help"}).exitStatus, 0);
  EXPECT_EQ(parse({"--version"}).exitStatus, 0);
}

}  // namespace
}  // namespace tale::app
