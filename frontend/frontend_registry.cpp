/*
 * Holds the table of front ends and answers questions about it: which one has a given name, which
 * one to take when none is asked for, and why one cannot run. The table is constant and its order
 * matters, since the automatic choice takes the first eligible entry whose availableHere says yes.
 * Hosts are made only through an entry's makeHost, so looking up or choosing a front end
 * constructs nothing.
 */
#include "frontend/frontend_registry.h"

#include <unistd.h>

#include <algorithm>

#include "frontend/headless/headless_host.h"
#include "frontend/terminal/terminal_host.h"
#include "frontend/window_module.h"

namespace tale::frontend {

namespace {

bool always() {
  return true;
}

// Leaves the host's waitsBefore at its default, so the wait count of a host made here starts from
// 0.
std::unique_ptr<ReadingHost> makeHeadless(pc::Machine& machine, const FrontendSettings& settings) {
  return std::make_unique<HeadlessHost>(machine, settings.keys, settings.dumpFolder,
                                        settings.screen);
}

// Both ends must be a terminal: the keys come from one and the frames go to the other.
bool terminalHere() {
  return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
}

std::unique_ptr<ReadingHost> makeTerminal(pc::Machine& machine, const FrontendSettings& settings) {
  return std::make_unique<terminal::TerminalHost>(machine, settings);
}

// The browser's page is its own program, built by scripts/web.sh: a native build has no page to
// run in.
bool pageHere() {
  // Agrees with the null makeHost of the web entry: an entry that cannot make a host must not
  // report itself available.
  return false;
}

// The window shows the border by default, so that the picture shift has room.
constexpr Frontend table[] = {
    {.name = "window",
     .availableHere = windowAvailable,
     .missing = "there is no display to open a window on",
     .brokenHere = windowModuleFailure,
     .chosenAutomatically = true,
     .scripted = false,
     .borderByDefault = true,
     .makeHost = makeWindowHost},
    {.name = "terminal",
     .availableHere = terminalHere,
     .missing = "standard input is not a terminal",
     .brokenHere = nullptr,
     .chosenAutomatically = true,
     .scripted = false,
     .borderByDefault = false,
     .makeHost = makeTerminal},
    {.name = "headless",
     .availableHere = always,
     .missing = "",
     .brokenHere = nullptr,
     .chosenAutomatically = false,
     .scripted = true,
     .borderByDefault = false,
     .makeHost = makeHeadless},
    {.name = "web",
     .availableHere = pageHere,
     .missing = "it reads in a browser: scripts/web.sh builds its page",
     .brokenHere = nullptr,
     .chosenAutomatically = false,
     .scripted = false,
     .borderByDefault = true,
     .makeHost = nullptr},
};

// scriptedFrontend dereferences its search without a check, which is sound only while exactly one
// entry is scripted.
static_assert(std::ranges::count(table, true, &Frontend::scripted) == 1,
              "one front end reads --keys");

}  // namespace

std::span<const Frontend> frontends() {
  // The table has static storage, so this span and the pointers and references handed out below
  // stay valid for the whole run.
  return table;
}

const Frontend* findFrontend(std::string_view name) {
  auto found = std::ranges::find(table, name, &Frontend::name);
  return found == std::end(table) ? nullptr : &*found;
}

const Frontend* automaticFrontend(std::ostream* notes) {
  std::vector<std::string> broken;
  const Frontend* chosen = nullptr;
  for (const Frontend& f : table) {
    if (!f.chosenAutomatically) continue;
    if (f.availableHere()) {
      chosen = &f;
      break;
    }
    // Asked only after availableHere said no. An empty reason means the front end is merely
    // absent, which is passed over without a note.
    if (std::optional<std::string> reason = f.brokenHere ? f.brokenHere() : std::nullopt) {
      broken.push_back(std::move(*reason));
    }
  }
  // The notes wait until the loop is over because each names the front end finally chosen. With a
  // broken window and a usable terminal, the line ends in "; reading in the terminal instead";
  // with nothing chosen it ends after the reason.
  if (notes) {
    for (const std::string& reason : broken) {
      *notes << "tale: " << reason;
      if (chosen) *notes << "; reading in the " << chosen->name << " instead";
      *notes << "\n";
    }
  }
  return chosen;
}

std::string whyNotHere(const Frontend& frontend) {
  // A specific breakage takes precedence over the entry's fixed text.
  if (frontend.brokenHere) {
    if (std::optional<std::string> reason = frontend.brokenHere()) return *reason;
  }
  return std::string(frontend.missing);
}

const Frontend& scriptedFrontend() {
  return *std::ranges::find(table, true, &Frontend::scripted);
}

std::vector<std::string> frontendNames() {
  std::vector<std::string> names;
  for (const Frontend& f : table) names.emplace_back(f.name);
  return names;
}

}  // namespace tale::frontend
