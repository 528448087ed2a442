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
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.screen.scale, 3);
  ASSERT_NE(o.frontend, nullptr);
  EXPECT_EQ(o.frontend->name, "headless");
  ASSERT_TRUE(o.keys);
  EXPECT_EQ(o.keys->size(), 2u);
  EXPECT_EQ(o.dumpFolder, std::filesystem::path("out"));

  // Left out, each is the front end's or the screen's own default.
  ParsedCommandLine plain = parse({"--frontend", "auto"});
  ASSERT_FALSE(plain.exitStatus);
  EXPECT_EQ(plain.reader.frontend, nullptr);
  EXPECT_FALSE(plain.reader.border);
  EXPECT_FALSE(plain.reader.scale);
  EXPECT_FALSE(plain.reader.keys);
  EXPECT_TRUE(plain.reader.screen.aspect);
  EXPECT_EQ(plain.reader.screen.composite, screen::CompositeMode::ntsc);
}

TEST(Options, HelpAndVersion) {
  EXPECT_EQ(parse({"--help"}).exitStatus, 0);
  EXPECT_EQ(parse({"--version"}).exitStatus, 0);
}

}  // namespace
}  // namespace tale::app
