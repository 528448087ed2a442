#include "app/run.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/bundled_story.h"
#include "app/frontend_registry.h"
#include "app/monitor_answer_host.h"
#include "app/options.h"
#include "app/preview.h"
#include "app/settings.h"
#include "app/story_folder.h"
#include "base/exit_status.h"
#include "base/nearest_word.h"
#include "frontend/frontend_session.h"
#include "frontend/host_settings.h"
#include "frontend/speech/speaking_host.h"
#include "frontend/speech/speech_module.h"
#include "frontend/window/window_module.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "runtime/startup.h"
#include "shelf/shelf_entries.h"
#include "shelf/shelf_session.h"
#include "story/reported_opens.h"
#include "story/story_folder_files.h"
#include "story/story_path.h"
#include "tools/commands.h"

namespace tale::app {

namespace {

using CommandRun = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

struct Subcommand {
  std::string_view name;
  CommandRun run;
};

// The authors' commands, which take the whole command line behind their name.
constexpr Subcommand subcommands[] = {
    {"pic", tools::runPicCommand},         {"check", tools::runCheckCommand},
    {"export", tools::runExportCommand},   {"build", tools::runBuildCommand},
    {"unbuild", tools::runUnbuildCommand}, {"new", tools::runNewCommand},
    {"preview", runPreviewCommand},        {"edit", tools::runEditCommand},
};

const Subcommand* findSubcommand(std::string_view name) {
  for (const Subcommand& command : subcommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::optional<int> runSubcommand(const std::vector<std::string>& args, std::ostream& out,
                                 std::ostream& err) {
  if (args.empty()) return std::nullopt;
  const Subcommand* command = findSubcommand(args[0]);
  if (!command) return std::nullopt;
  return command->run({args.begin() + 1, args.end()}, out, err);
}

// A first word that names no file is a command asked for: "help" (with a command's name
// after it, that command's help), or a misspelt command's name, which is told with the
// nearest. Anything else is left to the reading, which tells what the path is.
std::optional<int> runWordNamingNoFile(const std::vector<std::string>& args, std::ostream& out,
                                       std::ostream& err) {
  if (args.empty() || args[0].empty() || args[0][0] == '-') return std::nullopt;
  std::error_code ec;
  if (std::filesystem::symlink_status(args[0], ec).type() !=
      std::filesystem::file_type::not_found) {
    return std::nullopt;
  }
  if (args[0] == "help") {
    if (args.size() > 1) {
      if (const Subcommand* command = findSubcommand(args[1])) {
        return command->run({"--help"}, out, err);
      }
    }
    return parseCommandLine({"--help"}, out, err).exitStatus;
  }
  std::vector<std::string_view> names;
  for (const Subcommand& command : subcommands) names.push_back(command.name);
  const std::optional<std::string_view> nearest = nearestWord(args[0], names);
  if (!nearest) return std::nullopt;
  return usageError(err, "'" + args[0] + "' is no command, folder or zip archive: did you mean '" +
                             std::string(*nearest) + "'?");
}

// Whether what was dropped on a reading window is to be read next: a shelf with stories, a
// story folder or an archive of one. Anything else is one line, and the reading goes on.
bool opensDropped(const std::filesystem::path& dropped, std::ostream& err) {
  const story::StoryPath path = story::classifyPath(dropped);
  if (path.isStory()) return true;
  if (path.kind == story::PathKind::shelf) {
    if (!shelf::scanShelf(dropped).entries.empty()) return true;
    err << "tale: " << story::notAStoryFolderMessage(dropped.string()) << "\n";
    return false;
  }
  err << "tale: " << path.why << "\n";
  return false;
}

// One reading: what the command line asked for, and the front end it is read in. A shelf asks
// the monitor question once: the display the reader's answer chose is kept for every story
// read after it.
struct Reading {
  const ReaderOptions& options;
  frontend::FrontendSession& session;
  std::ostream& err;
  std::optional<display::DisplayChoice>* answered = nullptr;
};

// The machine of one reading; a story file that is there but cannot be read is one line on
// `err`, and the reader goes on without it.
std::unique_ptr<pc::Machine> machineFor(const Reading& reading,
                                        std::shared_ptr<pc::StorySource> story) {
  std::ostream& err = reading.err;
  pc::MachineConfig config{std::make_shared<story::ReportedOpens>(
      std::move(story), [&err](const std::string& line) { err << "tale: " << line << "\n"; })};
  config.kind = reading.options.display.machine;
  return std::make_unique<pc::Machine>(config);
}

// The display a story is read on: the one the reader chose earlier in the run, else the
// settings'.
const display::DisplayChoice& displayOf(const Reading& reading) {
  if (reading.answered && *reading.answered) return **reading.answered;
  return reading.options.display;
}

// One run of the program on `host`, the CGA's monitor question answered as the settings (or
// the reader earlier in the run) say: the exit status.
int runOn(const Reading& reading, pc::Machine& machine, pc::Host& host) {
  const display::DisplayChoice display = displayOf(reading);
  return runProgramOn(machine, host, display,
                      runtime::commandTailFromWords(reading.options.tailWords), reading.answered);
}

int readShelf(const Reading& reading, const std::filesystem::path& folder,
              const shelf::ShelfScan& scan);

// The stories of a shelf, what is left off told on `err`; none when it holds no story, which
// is then told as for a folder that is no story folder.
std::optional<shelf::ShelfScan> scanForReading(const std::filesystem::path& folder,
                                               std::ostream& err) {
  shelf::ShelfScan scan = shelf::scanShelf(folder);
  for (const std::string& note : scan.notes) err << "tale: shelf: " << note << "\n";
  if (scan.entries.empty()) return std::nullopt;
  return scan;
}

// A shelf dropped on a window; one that holds no story is one line, and nothing more is read.
int readDroppedShelf(const Reading& reading, const std::filesystem::path& dropped) {
  std::optional<shelf::ShelfScan> scan = scanForReading(dropped, reading.err);
  if (!scan) {
    reading.err << "tale: " << story::notAStoryFolderMessage(dropped.string()) << "\n";
    return exit_status::done;
  }
  return readShelf(reading, dropped, *scan);
}

// The session read aloud by the speech module's voice; when there is none, one line says why
// and the session reads silent.
std::unique_ptr<frontend::FrontendSession> readAloud(
    std::unique_ptr<frontend::FrontendSession> session, const frontend::speech::SpeechChoice& voice,
    std::ostream& err) {
  Result<const frontend::speech::SpeechModule*> module = frontend::speech::openSpeech();
  Result<std::unique_ptr<frontend::speech::Voice>> opened =
      module ? (*module)->openVoice(voice)
             : Result<std::unique_ptr<frontend::speech::Voice>>(
                   Failure{"speech is not available: " + module.error().message});
  if (!opened) {
    err << "tale: " << opened.error().message << "\n";
    return session;
  }
  return frontend::speech::speakingSession(std::move(session), std::move(*opened), &err);
}

// --list-voices: the voices of the service that --speak would read with, one a line.
int listVoices(std::ostream& out, std::ostream& err) {
  Result<const frontend::speech::SpeechModule*> module = frontend::speech::openSpeech();
  Result<std::vector<frontend::speech::VoiceName>> voices =
      module ? (*module)->listVoices()
             : Result<std::vector<frontend::speech::VoiceName>>(module.error());
  if (!voices) {
    err << "tale: speech is not available: " << voices.error().message << "\n";
    return exit_status::failed;
  }
  for (const frontend::speech::VoiceName& voice : *voices) {
    out << voice.name << (voice.about.empty() ? "" : "  " + voice.about) << "\n";
  }
  return exit_status::done;
}

// A story read in the front end's host, then each story dropped on its window, in the same
// window; a shelf dropped on it opens as a shelf. The exit status of the last reading;
// `closed`, when given, says whether the reader closed the window.
int readInFrontend(const Reading& reading, std::shared_ptr<pc::StorySource> story,
                   bool* closed = nullptr) {
  // Declared before the host, which shows the machine to its own end.
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<frontend::ReadingHost> host;
  for (;;) {
    std::unique_ptr<pc::Machine> fresh = machineFor(reading, story);
    if (host) {
      host->showMachine(*fresh, storyTitle(*story));
    } else {
      host = reading.session.makeHost(*fresh, storyTitle(*story));
    }
    machine = std::move(fresh);
    const int status = runOn(reading, *machine, *host);
    if (closed) *closed = host->closedByReader();
    std::optional<std::filesystem::path> dropped = host->takeDropped();
    if (!dropped) return status;
    story::StoryPath path = story::classifyPath(*dropped);
    if (path.kind == story::PathKind::shelf) {
      // The shelf has a window of its own.
      host.reset();
      return readDroppedShelf(reading, *dropped);
    }
    if (!path.isStory()) {
      reading.err << "tale: " << path.why << "\n";
      return exit_status::failed;
    }
    story = std::move(path.story);
  }
}

// What was dropped on the shelf's window: a shelf opens as a shelf, a story folder or an
// archive is read; anything else is one line, and the shelf it was dropped on stays.
int readDropped(const Reading& reading, const std::filesystem::path& dropped) {
  const story::StoryPath path = story::classifyPath(dropped);
  if (path.kind == story::PathKind::shelf) return readDroppedShelf(reading, dropped);
  if (!path.isStory()) {
    reading.err << "tale: " << path.why << "\n";
    return exit_status::done;
  }
  return readInFrontend(reading, path.story);
}

// The shelf of `folder` where the front end shows it. A story that ends comes back to the
// shelf; one that the host ends otherwise (a signal, the window closed) ends tale with its
// status.
int readShelf(const Reading& outer, const std::filesystem::path& folder,
              const shelf::ShelfScan& scan) {
  // The monitor question is asked once in a shelf's run, by the first story read.
  std::optional<display::DisplayChoice> answered;
  if (outer.answered) answered = *outer.answered;
  Reading reading = outer;
  if (!reading.answered) reading.answered = &answered;
  const std::string heading = "A shelf of stories: " + story::storyFileName(folder);
  // The banners as the reader's display shows them.
  const std::unique_ptr<shelf::ShelfScreen> screen =
      reading.session.makeShelf(displayOf(reading).profile().kind);
  auto endsTheShelf = [](int status) {
    return status == exit_status::done ? std::nullopt : std::optional<int>(status);
  };
  return shelf::runShelf(
      heading, scan, *screen,
      [&](const shelf::ShelfEntry&, std::shared_ptr<pc::StorySource> story) {
        bool closed = false;
        const int status = readInFrontend(reading, std::move(story), &closed);
        reading.session.showShelfBannersAs(*screen, displayOf(reading).profile().kind);
        return closed ? std::optional<int>(status) : endsTheShelf(status);
      },
      [&](const std::filesystem::path& dropped) {
        return endsTheShelf(readDropped(reading, dropped));
      },
      &reading.err);
}

// Started from the desktop (its entry asks for the window; no terminal on standard input or
// standard error), a reader would never see standard error: what ends the reading before a
// window opens is shown in a message box as well.
void alsoTellTheDesktop(const ReaderOptions& options, std::ostream& err,
                        const std::string& message) {
  if (!options.frontend || options.frontend->name != "window") return;
  err.flush();
  if (::isatty(STDIN_FILENO) || ::isatty(STDERR_FILENO)) return;
  frontend::showErrorInWindow(message);
}

// What a story path that is no story ends the reading with: one line, and the status of a
// refusal or of a failure to read.
int refusal(const ReaderOptions& options, const story::StoryPath& path, std::ostream& err) {
  int status = exit_status::failed;
  if (path.kind == story::PathKind::unreadable) {
    err << "tale: " << path.why << "\n";
  } else {
    status = usageError(err, path.why);
  }
  alsoTellTheDesktop(options, err, path.why);
  return status;
}

// The reading itself, once the command line is good; exceptions are the caller's.
int read(const ReaderOptions& options, std::ostream& err) {
  // What the path named is, before anything else: what is no story is said first.
  std::optional<story::StoryPath> named;
  if (options.folder) {
    named = story::classifyPath(*options.folder);
    if (!named->isStory() && named->kind != story::PathKind::shelf)
      return refusal(options, *named, err);
  }
  const Frontend* chosen = chooseFrontend(options, err);
  if (!chosen) {
    err << "tale: no display and no terminal to read in; use --frontend headless with "
           "--keys to read without one\n";
    return exit_status::refused;
  }
  if (!chosen->start) {
    return usageError(err, "this build has no " + std::string(chosen->name) + " front end");
  }

  // A front end asked for where it cannot run would draw nowhere: there is nowhere to read.
  if (options.frontend && !chosen->availableHere()) {
    return usageError(err, "--frontend " + std::string(chosen->name) + ": " + whyNotHere(*chosen));
  }
  StoryFolderChoice chosenFolder = chooseStoryFolder(options.folder);
  // The settings' shelf stands in for the bundled story.
  if (chosenFolder.bundled && options.shelf) chosenFolder = {*options.shelf, {}, false};
  story::StoryPath path;
  if (named) {
    path = std::move(*named);
  } else if (chosenFolder.bundled) {
    path = {story::PathKind::storyFolder, bundledStorySource(), {}};
  } else {
    path = story::classifyPath(chosenFolder.folder);
  }
  const bool isShelf = path.kind == story::PathKind::shelf;
  if (!isShelf && !chosenFolder.notice.empty()) err << chosenFolder.notice << "\n";
  // The story is opened, and the shelf's stories, before the front end starts (which makes the
  // dump folder), so that what cannot be read leaves no folder behind.
  std::optional<shelf::ShelfScan> scan;
  if (isShelf) {
    scan = scanForReading(chosenFolder.folder, err);
    if (!scan) {
      const std::string message = story::notAStoryFolderMessage(chosenFolder.folder.string());
      const int status = usageError(err, message);
      alsoTellTheDesktop(options, err, message);
      return status;
    }
  } else if (!path.isStory()) {
    return refusal(options, path, err);
  }
  frontend::HostSettings host;
  host.screen = options.screen;
  host.screen.border = options.border.value_or(chosen->borderByDefault);
  host.notes = &err;
  host.opensDropped = [&err](const std::filesystem::path& dropped) {
    return opensDropped(dropped, err);
  };
  Result<std::unique_ptr<frontend::FrontendSession>> session = chosen->start(options, host);
  if (!session) return usageError(err, session.error().message);
  if (options.speak) *session = readAloud(std::move(*session), options.voice, err);
  const Reading reading{options, **session, err};
  if (isShelf) return readShelf(reading, chosenFolder.folder, *scan);
  return readInFrontend(reading, path.story);
}

}  // namespace

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (auto status = runSubcommand(args, out, err)) return *status;
  if (auto status = runWordNamingNoFile(args, out, err)) return *status;
  const std::optional<std::filesystem::path> settingsFile =
      settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  const SettingsRead settings = settingsFile ? readSettingsFile(*settingsFile) : SettingsRead{};
  ParsedCommandLine parsed = parseCommandLine(args, settings, out, err);
  if (parsed.exitStatus) return *parsed.exitStatus;
  if (parsed.printConfig) {
    out << configText(parsed.optionWords, settingsFile);
    return exit_status::done;
  }
  if (parsed.listVoices) return listVoices(out, err);
  try {
    return read(parsed.reader, err);
  } catch (const std::exception& failure) {
    err << "tale: " << failure.what() << "\n";
    return exit_status::failed;
  }
}

}  // namespace tale::app
