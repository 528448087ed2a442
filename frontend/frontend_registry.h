// The front ends tale can read in, in the order the automatic choice tries them. A new front
// end is one entry of this table: its name on the command line, whether it can run here, and
// how to make its host.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/reading_host.h"
#include "frontend/settings.h"
#include "pc/machine.h"

namespace tale::frontend {

struct Frontend {
  std::string_view name;  // the word of --frontend
  // Whether it can run here and now (a display, a terminal), and what is missing when not.
  bool (*availableHere)();
  std::string_view missing;
  // What keeps it from running although it should (its module missing or refused), or none;
  // null when nothing can.
  std::optional<std::string> (*brokenHere)();
  // Tried, in table order, when no front end is asked for.
  bool chosenAutomatically;
  // Takes its keys from --keys and writes --dump; taken when either is given.
  bool scripted;
  // Whether the screen image has its border when --border does not say.
  bool borderByDefault;
  // Null when this build does not have it.
  std::unique_ptr<ReadingHost> (*makeHost)(pc::Machine& machine, const FrontendSettings& settings);
};

std::span<const Frontend> frontends();
// The front end of that name, or null.
const Frontend* findFrontend(std::string_view name);
// The first front end of the automatic choice that can run here, or null. One passed over
// because it is broken is told on `notes`, with what is read in instead.
const Frontend* automaticFrontend(std::ostream* notes = nullptr);
// Why `frontend` cannot run here, in a few words.
std::string whyNotHere(const Frontend& frontend);
// The one that reads from --keys.
const Frontend& scriptedFrontend();
std::vector<std::string> frontendNames();

}  // namespace tale::frontend
