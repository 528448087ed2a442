/*
 * Runs a story from its sources and swaps in a rebuilt one when they change. runPreviewCommand
 * checks the arguments, starts a front end and hands runPreview a maker for its host; runPreview
 * watches the folder and runs the program on a new machine for each good build. PreviewHost calls
 * the `changed` lambda during a reading; once that has left a good build in `next`, the host
 * throws SourcesChanged to unwind the program, and the loop starts again with the keys pressed so
 * far.
 */
#include "app/preview.h"

#include <CLI/CLI.hpp>

#include <chrono>

#include "app/frontend_registry.h"
#include "app/monitor_answer_host.h"
#include "app/options.h"
#include "app/preview_build.h"
#include "app/preview_host.h"
#include "app/source_watch.h"
#include "app/story_folder.h"
#include "base/exit_status.h"
#include "base/interruption.h"
#include "tools/command_line.h"
#include "tools/diagnostic.h"
#include "tools/display_options.h"
#include "tools/option_checks.h"
#include "tools/story_build.h"

namespace tale::app {

namespace {

namespace fs = std::filesystem;

// The manual after its synopsis.
constexpr const char* manualDescription =
    "\n"
    "DESCRIPTION\n"
    "    Builds the story of the source folder SRC as tale build does, without writing it,\n"
    "    and reads it in the window (or the terminal) as tale does. Whenever a file of SRC\n"
    "    is saved, the story is built again and opens on the page that was being read. The\n"
    "    messages of each build go to standard error as FILE:LINE:COL: lines; a build with\n"
    "    errors leaves the last good one on the screen, its first error shown over it (across\n"
    "    the window's top, or the terminal's top line) until a good build comes.\n"
    "\n"
    "    Given a picture's text file, it shows that picture alone, as a story page after the\n"
    "    title screen, and draws it again at every save.\n"
    "\n"
    "    The display is chosen as tale's is: --display, or --machine and --monitor; the monitor\n"
    "    question is asked unless --monitor or --display answers it.\n"
    "\n"
    "    It ends with the status of the reading: the story read to its end, or left by ESC, is\n"
    "    done.\n";

// The separator goes in only after earlier text: "a" and "b" with "|" give "a|b", and no words
// give an empty string.
std::string joined(const std::vector<std::string>& words, const std::string& between) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

std::string manual() {
  // The same name list checks --frontend below, so the synopsis and the check agree.
  const std::string options = " [--frontend " + joined(startableFrontendNames(false), "|") +
                              "] [--display " + display::wordList(display::displayWords(), "|") +
                              "]\n";
  return "NAME\n"
         "    tale preview - read a story while it is being written\n"
         "\n"
         "SYNOPSIS\n"
         "    tale preview SRC" +
         options + "    tale preview SRC/NAME.txt" + options + manualDescription;
}

// Quiet time after a change, so that an editor's several writes of one save make one build:
// they come within a millisecond or two of each other.
constexpr auto settle = std::chrono::milliseconds(5);

}  // namespace

int runPreview(const fs::path& source, const display::DisplayChoice& display,
               const PreviewHostMaker& makeHost, std::ostream& err) {
  std::error_code ec;
  // For a picture its folder is watched: "story/P.txt" gives "story", while a bare "P.txt" has an
  // empty parent and falls back to "." below.
  const fs::path folder = fs::is_directory(source, ec) ? source : source.parent_path();
  Result<std::unique_ptr<SourceWatch>> watch = SourceWatch::open(folder.empty() ? "." : folder);
  if (!watch) {
    err << "tale preview: " << watch.error().message << "\n";
    return exit_status::failed;
  }
  // Declared before the host, which shows the running machine to its own end.
  std::unique_ptr<pc::Machine> running;
  std::unique_ptr<frontend::ReadingHost> shown;
  // A change is built at once: a build with errors keeps the run going, with its note on the
  // screen; a good one ends it.
  PreviewBuild next = buildPreview(source, err);
  // True only when the sources changed and the new build is good; a failed build also gives false,
  // so the caller goes on waiting. Before the first good build there is no host to show a note,
  // and errors go to `err` alone.
  auto changed = [&]() {
    if (!(*watch)->changed()) return false;
    (*watch)->settle(settle);
    next = buildPreview(source, err);
    if (!next.files && shown) shown->showNote(next.note);
    return next.files.has_value();
  };
  // The inner loop ends only with a good build in `next`, so this line is printed once, however
  // many failed builds follow.
  while (!next.files) {
    err << "tale preview: waiting for the errors to be mended\n";
    // A signal cuts the wait short, and the run ends at once.
    while (!changed()) {
      throwIfInterrupted();
      (*watch)->wait(std::chrono::seconds(1));
    }
  }
  std::vector<pc::KeyStroke> keys;
  for (;;) {
    pc::MachineConfig config{std::make_shared<story::MemoryFolder>(std::move(*next.files))};
    config.kind = display.machine;
    // Moving the files out leaves the optional engaged, so `next` is emptied here rather than left
    // looking like a good build.
    next = {};
    auto fresh = std::make_unique<pc::Machine>(config);
    if (shown) {
      shown->showMachine(*fresh, storyTitle(*config.story));
      shown->showNote({});
    } else {
      shown = makeHost(*fresh, *config.story);
    }
    // This destroys the previous machine, so it must come after the host has been given the new
    // one.
    running = std::move(fresh);
    PreviewHost host(*shown, changed, keys);
    try {
      const int status = runProgramOn(*running, host, display, "");
      // With five keys to replay and an ending after the third, two are left and replaying() is
      // still true. Once the keys are cleared it is false from the start, so the next ending
      // returns its status.
      if (!host.replaying()) return status;
      // The new story ended before the page that was being read: read it from its start.
      keys.clear();
      // The last build's files were moved into the machine's story, so a second run needs a new
      // build.
      next = buildPreview(source, err);
      if (!next.files) return status;
    } catch (const SourcesChanged&) {
      // The replayed keys are in this list too: four replayed and two pressed give six for the
      // next run.
      keys = host.keysPressed();
    }
  }
}

int runPreviewCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App cli("tale preview", "tale preview");
  std::string source, frontendName;
  display::DisplayChoice display;
  cli.add_option("SRC", source, "the source folder, or a picture's text file")->required();
  cli.add_option("--frontend", frontendName)->check(tools::oneOf(startableFrontendNames(false)));
  tools::addDisplayOptions(cli, display, tools::MonitorQuestion::mayBeAsked);
  const tools::Usage usage{"tale preview", "tale preview --help"};
  if (auto done = tools::parseArguments(cli, args, usage, manual(), out, err)) return *done;
  std::error_code ec;
  // Checked first, because the build takes whatever is no folder for a picture's file.
  if (!fs::exists(source, ec)) {
    err << "tale preview: cannot read '" << shownText(source) << "': no such file or folder\n";
    return exit_status::refused;
  }
  if (std::optional<std::string> story = tools::storyInPlaceOfSource(source)) {
    err << "tale preview: " << shownText(*story) << "\n";
    return exit_status::refused;
  }
  const Frontend* chosen =
      frontendName.empty() ? automaticFrontend(&err) : findFrontend(frontendName);
  if (!chosen || chosen->scripted) {
    return tools::badUsage(err, usage, "no display and no terminal to show the preview in");
  }
  if (!chosen->start) {
    return tools::badUsage(err, usage,
                           "this build has no " + std::string(chosen->name) + " front end");
  }
  // The preview reads with the reader's defaults.
  frontend::HostSettings host;
  host.screen.border = chosen->borderByDefault;
  Result<std::unique_ptr<frontend::FrontendSession>> session = chosen->start(ReaderOptions{}, host);
  if (!session) return tools::badUsage(err, usage, session.error().message);
  // Holds the session by reference, which works because the session outlives the runPreview call
  // below.
  auto makeHost = [&session](pc::Machine& machine, pc::StorySource& story) {
    return (*session)->makeHost(machine, storyTitle(story));
  };
  return runPreview(source, display, makeHost, err);
}

}  // namespace tale::app
