// The `tale` command line: options, the story folder, and the DOS command tail after "--".
// Parsing is a plain function so that tests can run it on any argument list.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "pc/video_adapter.h"
#include "screen/screen_options.h"

namespace tale::app {

enum class FrontendChoice { automatic, window, terminal, headless };
// The CGA's monitor question: asked, or answered before it is shown.
enum class MonitorAnswer { ask, rgb, composite };
// The terminal's colours: as COLORTERM says, or chosen.
enum class TerminalColours { automatic, trueColour, palette256 };

struct ReaderOptions {
  std::optional<std::filesystem::path> folder;  // none: the current folder
  pc::MachineKind machine = pc::MachineKind::cga;
  std::vector<std::string> tailWords;  // the DOS command tail's words
  FrontendChoice frontend = FrontendChoice::automatic;
  std::optional<std::string> keys;  // headless: the keys in order
  std::optional<std::filesystem::path> dumpFolder;
  screen::ScreenOptions screen{};
  std::optional<bool> border;  // none: the front end's own default
  std::optional<int> scale;    // none: the front end's own default
  bool fullscreen = false;
  MonitorAnswer monitor = MonitorAnswer::ask;
  TerminalColours colours = TerminalColours::automatic;
  std::optional<std::filesystem::path> shelf;  // shown when no story is named or found
};

struct ParsedCommandLine {
  // Set when the command is complete already (help, version, or an error): the exit status.
  std::optional<int> exitStatus;
  ReaderOptions reader;
  Settings inForce;          // the settings file's values, the command line's over them
  bool printConfig = false;  // --print-config: show `inForce` as a settings file and stop
};

// Parses the arguments behind the program's name, the settings standing for the options not
// given. Help and version go to `out`; an error is one line on `err`, with exit status 2.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, const Settings& settings,
                                   std::ostream& out, std::ostream& err);
// With no settings file.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err);

}  // namespace tale::app
