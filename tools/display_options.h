// The display options of every command that shows a story or a picture: --display, --machine
// and --monitor, in the words of the display profiles, into one choice; a new profile is a new
// word for all of them.
#pragma once

#include <CLI/CLI.hpp>

#include "display/display_profile.h"

namespace tale::tools {

// Whether the reader may ask the monitor question itself (--monitor ask, the reader's default),
// or a command answers it for the reader (composite unless --monitor or --display says).
enum class MonitorQuestion { mayBeAsked, answered };

void addDisplayOptions(CLI::App& cli, display::DisplayChoice& choice, MonitorQuestion question);

}  // namespace tale::tools
