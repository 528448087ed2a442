#include "display/display_profile.h"

namespace tale::display {

std::optional<DisplayKind> displayKindNamed(std::string_view word) {
  for (const DisplayProfile& profile : displayProfiles) {
    if (profile.word == word) return profile.kind;
  }
  return std::nullopt;
}

pc::MachineConfig machineConfigFor(const DisplayProfile& profile,
                                   const std::filesystem::path& folder) {
  pc::MachineConfig config;
  config.folder = folder;
  config.kind = profile.machine;
  return config;
}

}  // namespace tale::display
