#include "tools/display_options.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tools/option_checks.h"

namespace tale::tools {

namespace {

constexpr std::string_view ask = "ask";

std::vector<std::string> asStrings(const std::vector<std::string_view>& words) {
  return {words.begin(), words.end()};
}

CLI::Validator oneOfWords(const std::vector<std::string_view>& words) {
  return oneOf(asStrings(words));
}

// "cga (asks for the monitor) or pcjr".
std::string machineHelp() {
  std::vector<std::string> described;
  for (std::string_view word : display::machineWords()) {
    std::string text(word);
    for (const display::DisplayProfile& profile : display::displayProfiles) {
      if (profile.machineWord == word && profile.asksMonitorQuestion) {
        text += " (asks for the monitor)";
        break;
      }
    }
    described.push_back(std::move(text));
  }
  std::vector<std::string_view> views(described.begin(), described.end());
  return "the machine: " + display::wordList(views, ", ", " or ");
}

// "CGA": the machines that ask for their monitor, as messages name them.
std::string askingMachines() {
  std::vector<std::string> names;
  for (const display::DisplayProfile& profile : display::displayProfiles) {
    std::string name(profile.machineWord);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (profile.asksMonitorQuestion && std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(std::move(name));
    }
  }
  return display::wordList({names.begin(), names.end()}, " or ");
}

}  // namespace

void addDisplayOptions(CLI::App& cli, display::DisplayChoice& choice, MonitorQuestion question) {
  cli.add_option_function<std::string>(
         "--display",
         [&choice](const std::string& word) {
           choice.choose(display::displayProfile(*display::displayKindNamed(word)));
         },
         "the display: " + display::wordList(display::displayWords(), ", ", " or ") +
             " (machine and monitor at once)")
      ->check(oneOfWords(display::displayWords()))
      ->type_name("KIND");
  cli.add_option_function<std::string>(
         "--machine",
         [&choice](const std::string& word) {
           for (const display::DisplayProfile& profile : display::displayProfiles) {
             if (profile.machineWord == word) choice.machine = profile.machine;
           }
         },
         machineHelp())
      ->check(oneOfWords(display::machineWords()))
      ->type_name("KIND");
  std::vector<std::string_view> monitors = display::monitorWords();
  std::string monitorHelp = "the " + askingMachines() + "'s monitor: ";
  if (question == MonitorQuestion::mayBeAsked) {
    monitorHelp +=
        "ask (the default), or " + display::wordList(monitors, " or ") + " without asking";
    monitors.insert(monitors.begin(), ask);
  } else {
    monitorHelp += std::string(monitors.front()) + " (the default) or " +
                   display::wordList({monitors.begin() + 1, monitors.end()}, ", ", " or ");
  }
  cli.add_option_function<std::string>(
         "--monitor",
         [&choice](const std::string& word) {
           choice.monitor = word == ask ? std::nullopt : display::displayKindNamed(word);
         },
         monitorHelp)
      ->check(oneOfWords(monitors))
      ->type_name("KIND");
}

}  // namespace tale::tools
