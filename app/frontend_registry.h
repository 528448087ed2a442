// The front ends tale can read in, in the order the automatic choice tries them. A new front
// end is its folder under frontend/ and one row of this table: its name on the command line,
// whether it can run here, and how to start it from what the command line says for it.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "frontend/frontend_session.h"
#include "frontend/host_settings.h"

namespace tale::app {

struct ReaderOptions;

struct Frontend {
  std::string_view name;  // the word of --frontend
  // Whether it can run here and now (a display, a terminal), and what is missing when not.
  bool (*availableHere)();
  std::string (*missing)();
  // What keeps it from running although it should (its module missing or refused), or none;
  // null when nothing can.
  std::optional<std::string> (*brokenHere)();
  // Tried, in table order, when no front end is asked for.
  bool chosenAutomatically;
  // Takes its keys from --keys and writes --dump; taken when either is given.
  bool scripted;
  // Whether the screen image has its border when --border does not say.
  bool borderByDefault;
  // Its session, with its own settings taken from `options`: the hosts of the stories read
  // and the screen of a shelf. A failure is a bad command line. Null when this build does
  // not have it.
  Result<std::unique_ptr<frontend::FrontendSession>> (*start)(const ReaderOptions& options,
                                                              const frontend::HostSettings& host);
};

std::span<const Frontend> frontends();
// The front end of that name, or null.
const Frontend* findFrontend(std::string_view name);
// The first front end of the automatic choice that can run here, or null. One passed over
// because it is broken is told on `notes`, with what is read in instead.
const Frontend* automaticFrontend(std::ostream* notes = nullptr);
// The front end asked for; else the scripted one when its keys or dumps are given; else the
// automatic choice. Null when there is none.
const Frontend* chooseFrontend(const ReaderOptions& options, std::ostream& notes);
// Why `frontend` cannot run here, in a few words.
std::string whyNotHere(const Frontend& frontend);
std::vector<std::string> frontendNames();
// The names of the front ends this build can start: every one, or with `scripted` false those
// that show a reader to a person (a preview's).
std::vector<std::string> startableFrontendNames(bool scripted = true);

}  // namespace tale::app
