#include "app/run.h"

#include <unistd.h>
#include <cstdlib>

#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/bundled_story.h"
#include "app/monitor_answer_host.h"
#include "app/options.h"
#include "app/preview.h"
#include "app/settings.h"
#include "app/story_folder.h"
#include "base/exit_status.h"
#include "frontend/frontend_registry.h"
#include "frontend/headless/headless_host.h"
#include "frontend/settings.h"
#include "frontend/window/window_state.h"
#include "frontend/window_module.h"
#include "pc/host.h"
#include "pc/key_table.h"
#include "pc/machine.h"
#include "reader/reader.h"
#include "runtime/startup.h"
#include "shelf/headless_shelf.h"
#include "shelf/shelf_entries.h"
#include "shelf/shelf_session.h"
#include "shelf/terminal_shelf.h"
#include "story/disk_folder.h"
#include "story/file_io.h"
#include "story/story_folder_files.h"
#include "story/story_open.h"
#include "tools/commands.h"

namespace tale::app {

namespace {

// The authors' commands take the whole command line behind their name.
std::optional<int> runSubcommand(const std::vector<std::string>& args, std::ostream& out,
                                 std::ostream& err) {
  if (args.empty()) return std::nullopt;
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "pic") return tools::runPicCommand(rest, out, err);
  if (args[0] == "check") return tools::runCheckCommand(rest, out, err);
  if (args[0] == "export") return tools::runExportCommand(rest, out, err);
  if (args[0] == "build") return tools::runBuildCommand(rest, out, err);
  if (args[0] == "unbuild") return tools::runUnbuildCommand(rest, out, err);
  if (args[0] == "new") return tools::runNewCommand(rest, out, err);
  if (args[0] == "preview") return runPreviewCommand(rest, out, err);
  return std::nullopt;
}

// The dump folder must be a folder we can write into; it is made if it does not exist.
Result<void> prepareDumpFolder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
    return Failure{"--dump: '" + folder.string() + "' is not a folder"};
  }
  // The outermost folder that this call makes, so that a failure takes back all it made.
  fs::path made;
  for (fs::path p = fs::absolute(folder, ec); !p.empty() && !fs::exists(p, ec);
       p = p.parent_path()) {
    made = p;
    if (p == p.parent_path()) break;
  }
  fs::create_directories(folder, ec);
  auto fail = [&](const std::string& message) {
    if (!made.empty()) fs::remove_all(made, ec);
    return Failure{message};
  };
  if (ec) return fail("--dump: cannot make the folder '" + folder.string() + "'");
  if (!story::checkWritableFolder(folder)) {
    return fail("--dump: cannot write into '" + folder.string() + "'");
  }
  return {};
}

// The front end asked for; else the scripted one when keys or dumps are given; else the first
// that can run here. Null when there is none.
const frontend::Frontend* chooseFrontend(const ReaderOptions& options, std::ostream& err) {
  if (options.frontend) return options.frontend;
  if (options.keys || options.dumpFolder) return &frontend::scriptedFrontend();
  return frontend::automaticFrontend(&err);
}

// Whether what was dropped on a reading window is to be read next: a shelf with stories, a
// story folder or an archive of one. Anything else is one line, and the reading goes on.
bool opensDropped(const std::filesystem::path& dropped, std::ostream& err) {
  if (shelf::isShelfFolder(dropped)) {
    if (!shelf::scanShelf(dropped).entries.empty()) return true;
  } else if (Result<std::shared_ptr<pc::StorySource>> story = story::openStory(dropped); !story) {
    err << "tale: " << story.error().message << "\n";
    return false;
  } else if (story::holdsStoryFiles(**story)) {
    return true;
  }
  err << "tale: " << story::notAStoryFolderMessage(dropped) << "\n";
  return false;
}

frontend::FrontendSettings settingsFor(const frontend::Frontend& chosen,
                                       const ReaderOptions& options, pc::StorySource& story,
                                       frontend::WindowStateFile* windowState, std::ostream& err) {
  frontend::FrontendSettings settings;
  settings.screen = options.screen;
  settings.screen.border = options.border.value_or(chosen.borderByDefault);
  settings.scale = options.scale;
  settings.fullscreen = options.fullscreen;
  settings.scaleMode = options.scaleMode;
  settings.notes = &err;
  settings.windowState = windowState;
  settings.terminal = options.terminal;
  if (chosen.scripted) {
    settings.keys = options.keys.value_or(std::deque<pc::KeyStroke>{});
    settings.dumpFolder = options.dumpFolder;
  } else {
    settings.title = storyTitle(story);
    settings.opensDropped = [&err](const std::filesystem::path& dropped) {
      return opensDropped(dropped, err);
    };
  }
  return settings;
}

std::unique_ptr<pc::Machine> machineFor(const ReaderOptions& options,
                                        std::shared_ptr<pc::StorySource> story) {
  pc::MachineConfig config{std::move(story)};
  config.kind = options.machine;
  return std::make_unique<pc::Machine>(config);
}

// One run of the program on `host`, the CGA's monitor question answered as the settings say:
// the exit status.
int runOn(const ReaderOptions& options, pc::Machine& machine, pc::Host& host) {
  const std::string tail = runtime::commandTailFromWords(options.tailWords);
  if (options.monitor == MonitorAnswer::ask || options.machine != pc::MachineKind::cga) {
    return reader::runProgram(machine, host, tail);
  }
  const char answer = options.monitor == MonitorAnswer::rgb ? 'y' : 'n';
  MonitorAnswerHost answering(host, *pc::keyStrokeForCharacter(answer));
  return reader::runProgram(machine, answering, tail);
}

int readShelf(const ReaderOptions& options, const frontend::Frontend& chosen,
              const std::filesystem::path& folder, const shelf::ShelfScan& scan,
              frontend::WindowStateFile* windowState, std::ostream& err);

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
int readDroppedShelf(const ReaderOptions& options, const frontend::Frontend& chosen,
                     const std::filesystem::path& dropped, frontend::WindowStateFile* windowState,
                     std::ostream& err) {
  std::optional<shelf::ShelfScan> scan = scanForReading(dropped, err);
  if (!scan) {
    err << "tale: " << story::notAStoryFolderMessage(dropped) << "\n";
    return exit_status::done;
  }
  return readShelf(options, chosen, dropped, *scan, windowState, err);
}

// A story read in the front end's host, then each story dropped on its window, in the same
// window; a shelf dropped on it opens as a shelf. The exit status of the last reading.
int readInFrontend(const ReaderOptions& options, const frontend::Frontend& chosen,
                   std::shared_ptr<pc::StorySource> story, frontend::WindowStateFile* windowState,
                   std::ostream& err) {
  // Declared before the host, which shows the machine to its own end.
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<frontend::ReadingHost> host;
  for (;;) {
    std::unique_ptr<pc::Machine> fresh = machineFor(options, story);
    if (host) {
      host->showMachine(*fresh, storyTitle(*story));
    } else {
      host = chosen.makeHost(*fresh, settingsFor(chosen, options, *story, windowState, err));
    }
    machine = std::move(fresh);
    const int status = runOn(options, *machine, *host);
    std::optional<std::filesystem::path> dropped = host->takeDropped();
    if (!dropped) return status;
    if (shelf::isShelfFolder(*dropped)) {
      // The shelf has a window of its own.
      host.reset();
      return readDroppedShelf(options, chosen, *dropped, windowState, err);
    }
    Result<std::shared_ptr<pc::StorySource>> opened = story::openStory(*dropped);
    if (!opened) {
      err << "tale: " << opened.error().message << "\n";
      return exit_status::failed;
    }
    story = *opened;
  }
}

// What was dropped on the shelf's window: a shelf opens as a shelf, a story folder or an
// archive is read; anything else is one line, and the shelf it was dropped on stays.
int readDropped(const ReaderOptions& options, const frontend::Frontend& chosen,
                const std::filesystem::path& dropped, frontend::WindowStateFile* windowState,
                std::ostream& err) {
  if (shelf::isShelfFolder(dropped)) {
    return readDroppedShelf(options, chosen, dropped, windowState, err);
  }
  Result<std::shared_ptr<pc::StorySource>> story = story::openStory(dropped);
  if (!story) {
    err << "tale: " << story.error().message << "\n";
    return exit_status::done;
  }
  if (!story::holdsStoryFiles(**story)) {
    err << "tale: " << story::notAStoryFolderMessage(dropped) << "\n";
    return exit_status::done;
  }
  return readInFrontend(options, chosen, *story, windowState, err);
}

// The shelf of `folder`, headless, in the window or in the terminal. A story that ends comes back
// to the shelf; one that the host ends otherwise (a signal) ends tale with its status.
int readShelf(const ReaderOptions& options, const frontend::Frontend& chosen,
              const std::filesystem::path& folder, const shelf::ShelfScan& scan,
              frontend::WindowStateFile* windowState, std::ostream& err) {
  const std::string heading = "A shelf of stories: " + story::storyFileName(folder);
  if (chosen.scripted) {
    shelf::HeadlessShelf screen(options.keys.value_or(std::deque<pc::KeyStroke>{}),
                                options.dumpFolder);
    return shelf::runShelf(heading, scan, screen, [&](const shelf::ShelfEntry& entry) {
      frontend::FrontendSettings settings =
          settingsFor(chosen, options, *entry.story, windowState, err);
      std::unique_ptr<pc::Machine> machine = machineFor(options, entry.story);
      // The keys the story leaves and its waits go on on the shelf.
      frontend::HeadlessHost host(*machine, std::move(screen.keys()), options.dumpFolder,
                                  settings.screen, screen.waits());
      const int status = runOn(options, *machine, host);
      screen.keys() = host.remainingKeys();
      screen.waits() = host.waitCount();
      return status == exit_status::done ? std::nullopt : std::optional<int>(status);
    });
  }
  auto readEntry = [&](const shelf::ShelfEntry& entry) {
    const int status = readInFrontend(options, chosen, entry.story, windowState, err);
    return status == exit_status::done ? std::nullopt : std::optional<int>(status);
  };
  if (chosen.name == "window") {
    // The banners as the reader's display shows them.
    display::DisplayKind display = options.monitor == MonitorAnswer::rgb
                                       ? display::DisplayKind::rgb
                                       : display::DisplayKind::composite;
    if (options.machine == pc::MachineKind::pcjr) display = display::DisplayKind::pcjr;
    const std::unique_ptr<shelf::ShelfScreen> screen =
        frontend::makeWindowShelf(scan, display, windowState);
    return shelf::runShelf(
        heading, scan, *screen, readEntry,
        [&](const std::filesystem::path& dropped) -> std::optional<int> {
          const int status = readDropped(options, chosen, dropped, windowState, err);
          return status == exit_status::done ? std::nullopt : std::optional<int>(status);
        });
  }
  shelf::TerminalShelf screen(STDIN_FILENO, STDOUT_FILENO);
  return shelf::runShelf(heading, scan, screen, readEntry);
}

// The reading itself, once the command line is good; exceptions are the caller's.
int read(const ReaderOptions& options, std::ostream& err) {
  const frontend::Frontend* chosen = chooseFrontend(options, err);
  if (!chosen) {
    err << "tale: no display and no terminal to read in; use --frontend headless with "
           "--keys to read without one\n";
    return exit_status::refused;
  }
  if (!chosen->makeHost) {
    return usageError(err, "this build has no " + std::string(chosen->name) + " front end");
  }

  // A front end asked for where it cannot run would draw nowhere: there is nowhere to read.
  if (options.frontend && !chosen->availableHere()) {
    return usageError(
        err, "--frontend " + std::string(chosen->name) + ": " + frontend::whyNotHere(*chosen));
  }
  if (options.folder && !story::isArchivePath(*options.folder) &&
      !shelf::isShelfFolder(*options.folder) && !story::holdsStoryFiles(*options.folder)) {
    return usageError(err, story::notAStoryFolderMessage(*options.folder));
  }
  StoryFolderChoice story = chooseStoryFolder(options.folder);
  // The settings' shelf stands in for the bundled story.
  if (story.bundled && options.shelf) story = {*options.shelf, {}, false};
  const bool isShelf = !story.bundled && shelf::isShelfFolder(story.folder);
  if (!isShelf && !story.notice.empty()) err << story.notice << "\n";
  // The shelf is shown where the stories are read: headless, in the window, or else in the
  // terminal.
  const frontend::Frontend* terminal = frontend::findFrontend("terminal");
  const frontend::Frontend* shelfFrontend =
      chosen->scripted || chosen->name == "window" || !terminal ? chosen : terminal;
  if (isShelf && shelfFrontend == terminal &&
      !(::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO))) {
    return usageError(err, "the shelf is shown in a window, a terminal or headless (--keys)");
  }
  // The story is opened, and the shelf's stories, before the dump folder is made, so that
  // what cannot be read leaves no folder behind.
  std::shared_ptr<pc::StorySource> source;
  std::optional<shelf::ShelfScan> scan;
  if (isShelf) {
    scan = scanForReading(story.folder, err);
    if (!scan) return usageError(err, story::notAStoryFolderMessage(story.folder));
  } else {
    Result<std::shared_ptr<pc::StorySource>> opened =
        story.bundled ? bundledStorySource() : story::openStory(story.folder);
    if (!opened) {
      err << "tale: " << opened.error().message << "\n";
      return exit_status::failed;
    }
    if (!story.bundled && !story::holdsStoryFiles(**opened)) {
      return usageError(err, story::notAStoryFolderMessage(story.folder));
    }
    source = *opened;
  }
  if (chosen->scripted && options.dumpFolder) {
    if (auto prepared = prepareDumpFolder(*options.dumpFolder); !prepared) {
      return usageError(err, prepared.error().message);
    }
  }
  // The windows' sizes, kept from one run to the next.
  frontend::WindowStateFile windowStateFile(
      frontend::windowStatePlace(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")), &err);
  frontend::WindowStateFile* windowState = &windowStateFile;
  if (isShelf) return readShelf(options, *shelfFrontend, story.folder, *scan, windowState, err);
  return readInFrontend(options, *chosen, source, windowState, err);
}

}  // namespace

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (auto status = runSubcommand(args, out, err)) return *status;
  const std::optional<std::filesystem::path> settingsFile =
      settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  const SettingsRead settings = settingsFile ? readSettingsFile(*settingsFile) : SettingsRead{};
  for (const std::string& warning : settings.warnings) err << "tale: warning: " << warning << "\n";
  ParsedCommandLine parsed = parseCommandLine(args, settings, out, err);
  if (parsed.exitStatus) return *parsed.exitStatus;
  if (parsed.printConfig) {
    out << configText(parsed.optionWords, settingsFile);
    return exit_status::done;
  }
  try {
    return read(parsed.reader, err);
  } catch (const std::exception& failure) {
    err << "tale: " << failure.what() << "\n";
    return exit_status::failed;
  }
}

}  // namespace tale::app
