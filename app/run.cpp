#include "app/run.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/bundled_story.h"
#include "app/options.h"
#include "app/preview.h"
#include "app/story_folder.h"
#include "frontend/frontend_registry.h"
#include "frontend/settings.h"
#include "pc/disk_folder.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "reader/reader.h"
#include "runtime/startup.h"
#include "tools/commands.h"
#include "tools/file_io.h"
#include "tools/story_folder_files.h"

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
  if (!tools::checkWritableFolder(folder)) {
    return fail("--dump: cannot write into '" + folder.string() + "'");
  }
  return {};
}

// The front end asked for; else the scripted one when keys or dumps are given; else the first
// that can run here. Null when there is none.
const frontend::Frontend* chooseFrontend(const ReaderOptions& options) {
  if (options.frontend) return options.frontend;
  if (options.keys || options.dumpFolder) return &frontend::scriptedFrontend();
  return frontend::automaticFrontend();
}

frontend::FrontendSettings settingsFor(const frontend::Frontend& chosen,
                                       const ReaderOptions& options, pc::StorySource& story,
                                       std::ostream& err) {
  frontend::FrontendSettings settings;
  settings.screen = options.screen;
  settings.screen.border = options.border.value_or(chosen.borderByDefault);
  settings.scale = options.scale;
  settings.fullscreen = options.fullscreen;
  settings.scaleMode = options.scaleMode;
  settings.notes = &err;
  settings.terminal = options.terminal;
  if (chosen.scripted) {
    settings.keys = options.keys.value_or(std::deque<pc::KeyStroke>{});
    settings.dumpFolder = options.dumpFolder;
  } else {
    settings.title = storyTitle(story);
  }
  return settings;
}

// The reading itself, once the command line is good; exceptions are the caller's.
int read(const ReaderOptions& options, std::ostream& err) {
  const frontend::Frontend* chosen = chooseFrontend(options);
  if (!chosen) {
    err << "tale: no display and no terminal to read in; use --frontend headless with "
           "--keys to read without one\n";
    return 2;
  }
  if (!chosen->makeHost) {
    return usageError(err, "this build has no " + std::string(chosen->name) + " front end");
  }

  // A window asked for where there is no display would draw nowhere, for ever.
  if (options.frontend && options.frontend->name == "window" && !chosen->availableHere()) {
    return usageError(err, "--frontend window: there is no display to open a window on");
  }
  if (options.folder && !tools::holdsStoryFiles(*options.folder)) {
    return usageError(err, tools::notAStoryFolderMessage(*options.folder));
  }
  StoryFolderChoice story = chooseStoryFolder(options.folder);
  if (!story.notice.empty()) err << story.notice << "\n";
  pc::MachineConfig config{story.bundled ? bundledStorySource() : pc::diskFolder(story.folder)};
  config.kind = options.machine;

  if (chosen->scripted && options.dumpFolder) {
    if (auto prepared = prepareDumpFolder(*options.dumpFolder); !prepared) {
      return usageError(err, prepared.error().message);
    }
  }
  auto machine = std::make_unique<pc::Machine>(config);
  std::unique_ptr<pc::Host> host =
      chosen->makeHost(*machine, settingsFor(*chosen, options, *config.story, err));
  return reader::runProgram(*machine, *host, runtime::commandTailFromWords(options.tailWords));
}

}  // namespace

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (auto status = runSubcommand(args, out, err)) return *status;
  ParsedCommandLine parsed = parseCommandLine(args, out, err);
  if (parsed.exitStatus) return *parsed.exitStatus;
  try {
    return read(parsed.reader, err);
  } catch (const std::exception& failure) {
    err << "tale: " << failure.what() << "\n";
    return 1;
  }
}

}  // namespace tale::app
