/*
 * Answers questions about displays from the displayProfiles table: which kind a word names, which
 * words can be offered, and which profile a choice comes to. A DisplayChoice may be half made,
 * with a machine but no monitor that fits it; choose fills it in, and profile relies on answered
 * to tell whether the monitor counts.
 */
#include "display/display_profile.h"

#include <algorithm>

namespace tale::display {

std::optional<DisplayKind> displayKindNamed(std::string_view word) {
  for (const DisplayProfile& profile : displayProfiles) {
    if (profile.word == word) return profile.kind;
  }
  return std::nullopt;
}

void DisplayChoice::choose(const DisplayProfile& profile) {
  machine = profile.machine;
  if (profile.asksMonitorQuestion) monitor = profile.kind;
}

const DisplayProfile& DisplayChoice::profile() const {
  if (answered()) return displayProfile(*monitor);
  // Without a valid answer the first row for the machine wins, so table order sets the default.
  for (const DisplayProfile& candidate : displayProfiles) {
    if (candidate.machine == machine) return candidate;
  }
  return displayProfiles.front();
}

// choose leaves an earlier monitor in place when the new profile asks no question, so a monitor
// counts only while its machine matches.
bool DisplayChoice::answered() const {
  return monitor && displayProfile(*monitor).machine == machine &&
         displayProfile(*monitor).asksMonitorQuestion;
}

namespace {

// Words keep table order, repeats are dropped, and a nullopt from take skips the row.
template <class Take>
std::vector<std::string_view> wordsOf(Take take) {
  std::vector<std::string_view> words;
  for (const DisplayProfile& profile : displayProfiles) {
    const std::optional<std::string_view> word = take(profile);
    if (word && std::find(words.begin(), words.end(), *word) == words.end()) {
      words.push_back(*word);
    }
  }
  return words;
}

}  // namespace

std::vector<std::string_view> displayWords() {
  return wordsOf([](const DisplayProfile& p) { return std::optional(p.word); });
}

std::vector<std::string_view> machineWords() {
  return wordsOf([](const DisplayProfile& p) { return std::optional(p.machineWord); });
}

std::vector<std::string_view> monitorWords() {
  return wordsOf([](const DisplayProfile& p) {
    return p.asksMonitorQuestion ? std::optional(p.word) : std::nullopt;
  });
}

// The words a, b, c with ", " and " or " give "a, b or c"; an empty beforeLast puts between
// everywhere.
std::string wordList(const std::vector<std::string_view>& words, std::string_view between,
                     std::string_view beforeLast) {
  std::string list;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() && !beforeLast.empty() ? beforeLast : between;
    list += words[i];
  }
  return list;
}

pc::MachineConfig machineConfigFor(const DisplayProfile& profile) {
  pc::MachineConfig config;
  config.kind = profile.machine;
  return config;
}

}  // namespace tale::display
