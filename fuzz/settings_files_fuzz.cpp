// Fuzzes the two files tale reads of its own between runs: the settings file (a reader's INI
// text) and the windows' state file (which tale writes, but anyone may change). The first byte
// says which; the rest is the file's text. A setting found must be one of the settings on a
// line of the file, its warnings one line each; every setting's words must be what the
// command line takes; the state must hold only sizes within the bound, and come back the same
// from the text tale would write of it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "frontend/window/sdl/window_state.h"

namespace {

using namespace tale;

void settingsFile(std::string_view text) {
  const app::SettingsRead read = app::parseSettings(text, "tale.conf");
  const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::vector<std::string> arguments;
  for (const app::SettingLine& line : read.lines) {
    if (line.line < 1 || line.line > lines) std::abort();
    const auto keys = app::settingKeys();
    const auto key = std::find_if(keys.begin(), keys.end(),
                                  [&](const app::SettingKey& k) { return k.name == line.key; });
    if (key == keys.end()) std::abort();
    const auto words = app::settingWords(*key, line.value);
    if (!words) continue;
    if (words->empty() || !words->front().starts_with("--" + line.key)) std::abort();
    arguments.insert(arguments.end(), words->begin(), words->end());
  }
  int lastLine = 0;
  for (const app::SettingWarning& warning : read.warnings) {
    if (!warning.text.starts_with("tale.conf:") || warning.text.find('\n') != std::string::npos) {
      std::abort();
    }
    // In the order of their lines.
    if (warning.line < lastLine) std::abort();
    lastLine = warning.line;
  }
  (void)app::configText(arguments, std::nullopt);
}

bool withinBound(const std::optional<frontend::PixelSize>& size) {
  return !size || (size->width >= 1 && size->width <= frontend::largestRememberedSide &&
                   size->height >= 1 && size->height <= frontend::largestRememberedSide);
}

void stateFile(std::string_view text) {
  const frontend::WindowState state = frontend::parseWindowState(text);
  if (!withinBound(state.reader) || !withinBound(state.shelf)) std::abort();
  if (frontend::parseWindowState(frontend::windowStateText(state)) != state) std::abort();
  if (frontend::mergedState(state, state) != state) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    settingsFile(text);
  } else {
    stateFile(text);
  }
  return 0;
}
