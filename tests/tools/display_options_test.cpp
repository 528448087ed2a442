// Every command names a display in the same words: --display, or --machine with --monitor.
#include "tools/display_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tale::tools {
namespace {

using display::DisplayKind;

// The display the words name, and whether the question is answered; none when refused.
struct Named {
  DisplayKind kind;
  bool answered;
  bool operator==(const Named&) const = default;
};

std::optional<Named> parse(std::vector<std::string> args, MonitorQuestion question) {
  display::DisplayChoice choice;
  if (question == MonitorQuestion::answered) choice.choose(display::displayProfiles.front());
  CLI::App cli;
  addDisplayOptions(cli, choice, question);
  try {
    std::reverse(args.begin(), args.end());
    cli.parse(args);
  } catch (const CLI::ParseError&) {
    return std::nullopt;
  }
  return Named{choice.profile().kind, choice.answered()};
}

TEST(DisplayOptions, EveryCommandTakesTheSameWords) {
  struct Case {
    std::vector<std::string> args;
    std::optional<Named> reader;    // where the reader may ask
    std::optional<Named> answered;  // where a command answers for it (export, pic render)
  };
  const Case cases[] = {
      {{}, Named{DisplayKind::composite, false}, Named{DisplayKind::composite, true}},
      {{"--display", "rgb"}, Named{DisplayKind::rgb, true}, Named{DisplayKind::rgb, true}},
      {{"--display", "pcjr"}, Named{DisplayKind::pcjr, false}, Named{DisplayKind::pcjr, false}},
      {{"--machine", "pcjr"}, Named{DisplayKind::pcjr, false}, Named{DisplayKind::pcjr, false}},
      {{"--machine", "cga", "--monitor", "rgb"},
       Named{DisplayKind::rgb, true},
       Named{DisplayKind::rgb, true}},
      {{"--monitor", "composite"},
       Named{DisplayKind::composite, true},
       Named{DisplayKind::composite, true}},
      // The PCjr asks for no monitor: one given is passed over.
      {{"--machine", "pcjr", "--monitor", "rgb"},
       Named{DisplayKind::pcjr, false},
       Named{DisplayKind::pcjr, false}},
      // --machine and --monitor beat the half of --display they name.
      {{"--monitor", "composite", "--display", "rgb"},
       Named{DisplayKind::composite, true},
       Named{DisplayKind::composite, true}},
      {{"--display", "rgb", "--machine", "pcjr"},
       Named{DisplayKind::pcjr, false},
       Named{DisplayKind::pcjr, false}},
      {{"--monitor", "ask"}, Named{DisplayKind::composite, false}, std::nullopt},
      {{"--display", "cga"}, std::nullopt, std::nullopt},
      {{"--machine", "rgb"}, std::nullopt, std::nullopt},
      {{"--monitor", "pcjr"}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& word : c.args) shown += word + " ";
    EXPECT_EQ(parse(c.args, MonitorQuestion::mayBeAsked), c.reader) << shown;
    EXPECT_EQ(parse(c.args, MonitorQuestion::answered), c.answered) << shown;
  }
}

}  // namespace
}  // namespace tale::tools
