#include "app/run.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include "app/bundled_story.h"
#include "app/monitor_answer_host.h"
#include "app/options.h"
#include "app/settings.h"
#include "app/story_folder.h"
#include "frontend/headless/headless_host.h"
#include "frontend/settings.h"
#include "frontend/terminal/terminal_host.h"
#ifdef TALE_HAVE_SDL2
#include "frontend/window/window_host.h"
#endif
#include "pc/disk_folder.h"
#include "pc/host.h"
#include "pc/key_table.h"
#include "pc/machine.h"
#include "reader/reader.h"
#include "runtime/startup.h"
#include "tools/commands.h"
#include "tools/file_io.h"
#include "tools/story_open.h"

namespace tale::app {

namespace {

int usageError(std::ostream& err, const std::string& message) {
  err << "tale: " << message << " (try 'tale --help')\n";
  return 2;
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
  if (!tools::checkWritableFolder(folder)) {
    return fail("--dump: cannot write into '" + folder.string() + "'");
  }
  return {};
}

bool windowAvailable() {
#ifdef TALE_HAVE_SDL2
  return frontend::WindowHost::displayAvailable();
#else
  return false;
#endif
}

}  // namespace

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "pic") return tools::runPicCommand(rest, out, err);
    if (args[0] == "check") return tools::runCheckCommand(rest, out, err);
    if (args[0] == "export") return tools::runExportCommand(rest, out, err);
  }
  const std::optional<std::filesystem::path> settingsFile =
      settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  SettingsRead settings = settingsFile ? readSettingsFile(*settingsFile) : SettingsRead{};
  for (const std::string& warning : settings.warnings) err << "tale: warning: " << warning << "\n";
  ParsedCommandLine parsed = parseCommandLine(args, settings.settings, out, err);
  if (parsed.exitStatus) return *parsed.exitStatus;
  if (parsed.printConfig) {
    out << configText(parsed.inForce, settingsFile);
    return 0;
  }
  ReaderOptions options = parsed.reader;
  if (options.frontend == FrontendChoice::automatic && (options.keys || options.dumpFolder)) {
    options.frontend = FrontendChoice::headless;
  }

  StoryFolderChoice story = chooseStoryFolder(options.folder);
  if (!story.notice.empty()) err << story.notice << "\n";
  Result<std::shared_ptr<pc::StorySource>> source =
      story.bundled ? bundledStorySource() : tools::openStory(story.folder);
  if (!source) {
    err << "tale: " << source.error().message << "\n";
    return 1;
  }
  pc::MachineConfig config{*source};
  config.kind = options.machine;
  const std::string tail = runtime::commandTailFromWords(options.tailWords);

  try {
    std::unique_ptr<pc::Host> host;
    auto machine = std::make_unique<pc::Machine>(config);
    if (options.frontend == FrontendChoice::headless) {
      auto keys = frontend::parseKeyList(options.keys.value_or(""));
      if (!keys) return usageError(err, "--keys: " + keys.error().message);
      if (options.dumpFolder) {
        if (auto prepared = prepareDumpFolder(*options.dumpFolder); !prepared) {
          return usageError(err, prepared.error().message);
        }
      }
      screen::ScreenOptions dumpScreen = options.screen;
      dumpScreen.border = options.border.value_or(false);
      host = std::make_unique<frontend::HeadlessHost>(*machine, std::move(*keys),
                                                      options.dumpFolder, dumpScreen);
    } else {
      FrontendChoice choice = options.frontend;
      if (choice == FrontendChoice::automatic) {
        if (windowAvailable()) {
          choice = FrontendChoice::window;
        } else if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
          choice = FrontendChoice::terminal;
        } else {
          err << "tale: no display and no terminal to read in; use --frontend headless with "
                 "--keys to read without one\n";
          return 2;
        }
      }
      frontend::FrontendSettings settings;
      settings.screen = options.screen;
      settings.title = storyTitle(*config.story);
      settings.scale = options.scale;
      settings.fullscreen = options.fullscreen;
      if (choice == FrontendChoice::window) {
#ifdef TALE_HAVE_SDL2
        // The window shows the border by default, so that the picture shift has room.
        settings.screen.border = options.border.value_or(true);
        host = std::make_unique<frontend::WindowHost>(*machine, settings);
#else
        return usageError(err, "this build has no window front end");
#endif
      } else {
        settings.screen.border = options.border.value_or(false);
        frontend::terminal::TerminalHostOptions terminal;
        terminal.colours = options.colours == TerminalColours::trueColour
                               ? frontend::terminal::ColourMode::trueColour
                           : options.colours == TerminalColours::palette256
                               ? frontend::terminal::ColourMode::palette256
                               : frontend::terminal::colourModeFor(std::getenv("COLORTERM"));
        host = std::make_unique<frontend::terminal::TerminalHost>(*machine, settings, terminal);
      }
    }
    if (options.monitor != MonitorAnswer::ask && config.kind == pc::MachineKind::cga) {
      const char answer = options.monitor == MonitorAnswer::rgb ? 'y' : 'n';
      host =
          std::make_unique<MonitorAnswerHost>(std::move(host), *pc::keyStrokeForCharacter(answer));
    }
    return reader::runProgram(*machine, *host, tail);
  } catch (const reader::StartFailure& failure) {
    err << "tale: " << failure.what() << "\n";
    return 1;
  } catch (const std::exception& failure) {
    err << "tale: " << failure.what() << "\n";
    return 1;
  }
}

}  // namespace tale::app
