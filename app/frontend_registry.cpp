/*
 * Keeps the constant table of front ends and answers lookups from it: by name, by choice, or as
 * lists of names. A choice goes from the front end asked for, to the scripted one, to the first
 * automatic row that can run, so the order of the rows decides between window and terminal. The
 * pointers handed out lead into the table, which lives as long as the program, and nobody has to
 * free them.
 */
#include "app/frontend_registry.h"

#include <algorithm>

#include "app/options.h"
#include "frontend/headless/headless_session.h"
#include "frontend/terminal/terminal_session.h"
#include "frontend/window/window_module.h"

namespace tale::app {

namespace {

using Started = Result<std::unique_ptr<frontend::FrontendSession>>;

bool always() {
  return true;
}

Started startWindow(const ReaderOptions& options, const frontend::HostSettings& host) {
  return frontend::startWindow(host, options.window);
}

Started startTerminal(const ReaderOptions& options, const frontend::HostSettings& host) {
  return frontend::terminal::startTerminal(host, options.terminal);
}

Started startHeadless(const ReaderOptions& options, const frontend::HostSettings& host) {
  // The options are const, so the voice goes into a copy.
  frontend::HeadlessSettings settings = options.headless;
  settings.voice = options.voice;
  return frontend::startHeadless(host, settings);
}

// The browser's page is its own program, built by scripts/web.sh: a native build has no page to
// run in.
bool pageHere() {
  return false;
}

// The window shows the border by default, so that the picture shift has room.
constexpr Frontend table[] = {
    {.name = "window",
     .availableHere = frontend::windowAvailable,
     .missing = [] { return std::string("there is no display to open a window on"); },
     .brokenHere = frontend::windowModuleFailure,
     .chosenAutomatically = true,
     .scripted = false,
     .borderByDefault = true,
     .start = startWindow},
    {.name = "terminal",
     .availableHere = frontend::terminal::terminalAvailable,
     .missing = frontend::terminal::terminalMissing,
     .brokenHere = nullptr,
     .chosenAutomatically = true,
     .scripted = false,
     .borderByDefault = false,
     .start = startTerminal},
    {.name = "headless",
     .availableHere = always,
     .missing = [] { return std::string(); },
     .brokenHere = nullptr,
     .chosenAutomatically = false,
     .scripted = true,
     .borderByDefault = false,
     .start = startHeadless},
    {.name = "web",
     .availableHere = pageHere,
     .missing = [] { return std::string("it reads in a browser: scripts/web.sh builds its page"); },
     .brokenHere = nullptr,
     .chosenAutomatically = false,
     .scripted = false,
     .borderByDefault = true,
     .start = nullptr},
};

// chooseFrontend dereferences its search for the scripted row without a check, so a table with no
// such row must not compile; with two, the second would never be picked.
static_assert(std::ranges::count(table, true, &Frontend::scripted) == 1,
              "one front end reads --keys");

}  // namespace

std::span<const Frontend> frontends() {
  return table;
}

const Frontend* findFrontend(std::string_view name) {
  auto found = std::ranges::find(table, name, &Frontend::name);
  return found == std::end(table) ? nullptr : &*found;
}

// Walks the rows in order and stops at the first that can run, so a broken row after it goes
// unreported. With the window broken and a terminal present, it returns the terminal's row and,
// given a stream, writes one line with the window's reason and "reading in the terminal instead".
const Frontend* automaticFrontend(std::ostream* notes) {
  std::vector<std::string> broken;
  const Frontend* chosen = nullptr;
  for (const Frontend& f : table) {
    if (!f.chosenAutomatically) continue;
    if (f.availableHere()) {
      chosen = &f;
      break;
    }
    // A row that merely lacks its display or terminal is passed over without a word; only a reason
    // from brokenHere is kept. A null brokenHere counts as no reason.
    if (std::optional<std::string> reason = f.brokenHere ? f.brokenHere() : std::nullopt) {
      broken.push_back(std::move(*reason));
    }
  }
  if (notes) {
    for (const std::string& reason : broken) {
      *notes << "tale: " << reason;
      if (chosen) *notes << "; reading in the " << chosen->name << " instead";
      *notes << "\n";
    }
  }
  return chosen;
}

const Frontend* chooseFrontend(const ReaderOptions& options, std::ostream& notes) {
  if (options.frontend) return options.frontend;
  if (options.headless.given()) return &*std::ranges::find(table, true, &Frontend::scripted);
  return automaticFrontend(&notes);
}

std::string whyNotHere(const Frontend& frontend) {
  // The particular reason comes before the general one: missing() speaks when brokenHere is null
  // or finds nothing.
  if (frontend.brokenHere) {
    if (std::optional<std::string> reason = frontend.brokenHere()) return *reason;
  }
  return frontend.missing();
}

std::vector<std::string> frontendNames() {
  std::vector<std::string> names;
  for (const Frontend& f : table) names.emplace_back(f.name);
  return names;
}

std::vector<std::string> startableFrontendNames(bool scripted) {
  std::vector<std::string> names;
  for (const Frontend& f : table) {
    // The null start drops web; with `scripted` false headless goes too, which leaves window and
    // terminal.
    if (f.start && (scripted || !f.scripted)) names.emplace_back(f.name);
  }
  return names;
}

}  // namespace tale::app
