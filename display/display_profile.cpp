/*
 * Looks up a display kind by its exact, case-sensitive word, and makes a default machine
 * configuration with only the kind set.
 */
#include "display/display_profile.h"

namespace tale::display {

std::optional<DisplayKind> displayKindNamed(std::string_view word) {
  for (const DisplayProfile& profile : displayProfiles) {
    if (profile.word == word) return profile.kind;
  }
  return std::nullopt;
}

pc::MachineConfig machineConfigFor(const DisplayProfile& profile) {
  pc::MachineConfig config;
  config.kind = profile.machine;
  return config;
}

}  // namespace tale::display
