// The `tale` command line: options, the story folder, and the DOS command tail after "--".
// Parsing is a plain function so that tests can run it on any argument list.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/frontend_registry.h"
#include "app/settings.h"
#include "display/display_profile.h"
#include "frontend/headless/headless_session.h"
#include "frontend/speech/speech_module.h"
#include "frontend/terminal/terminal_look.h"
#include "frontend/window/window_settings.h"
#include "pc/key_buffer.h"
#include "screen/screen_options.h"

namespace tale::app {

struct ReaderOptions {
  std::optional<std::filesystem::path> folder;  // none: the current folder
  // The machine, and the monitor question answered before it is shown or not.
  display::DisplayChoice display{};
  std::vector<std::string> tailWords;  // the DOS command tail's words
  const Frontend* frontend = nullptr;  // none: chosen by what is at hand
  screen::ScreenOptions screen{};
  std::optional<bool> border;                  // none: the front end's own default
  std::optional<std::filesystem::path> shelf;  // shown when no story is named or found
  // What each front end is told of its own, each its own settings.
  frontend::WindowSettings window{};
  frontend::terminal::TerminalLook terminal{};
  frontend::HeadlessSettings headless{};
  bool speak = false;                      // --speak: every screen read aloud
  frontend::speech::SpeechChoice voice{};  // --voice and --speech-rate
};

struct ParsedCommandLine {
  // Set when the command is complete already (help, version, or an error): the exit status.
  std::optional<int> exitStatus;
  ReaderOptions reader;
  bool printConfig = false;  // --print-config: show the settings in force and stop
  bool listVoices = false;   // --list-voices: show the voices --voice takes and stop
  // The words the options were parsed from: the settings' first, then the command line's own.
  std::vector<std::string> optionWords;
};

// Parses the arguments behind the program's name, the settings given before them. Help and
// version go to `out`; an error is one line on `err`, with exit status 2; a setting that its
// option refuses is one warning on `err`, and left out.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args,
                                   const SettingsRead& settings, std::ostream& out,
                                   std::ostream& err);
// Without settings.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err);

// A bad command line: one line on `err` that says how to get help; the exit status.
int usageError(std::ostream& err, const std::string& message);

}  // namespace tale::app
