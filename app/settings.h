// The settings a reader sets once, kept in an INI file ($XDG_CONFIG_HOME/tale/tale.conf):
// `key = value` lines, `#` or `;` comments, sections allowed and ignored. Each setting is the
// command-line option of the same name, given before the command line's own words, so that
// the command line beats the file; the option's own parser checks the value. A bad line is
// one warning naming it, and the rest of the file still applies.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tale::app {

struct SettingKey {
  std::string_view name;     // in the file, and the option --NAME
  std::string_view example;  // a value --print-config shows for a setting left to its default
  std::string_view help;     // a comment line in --print-config
  bool flag = false;         // an option without a value: "on" gives it, "off" leaves it out
};

// Every setting, in the order --print-config gives them.
std::span<const SettingKey> settingKeys();

struct SettingLine {
  int line = 0;
  std::string key;  // one of settingKeys()
  std::string value;
};

// One warning of a settings file: "FILE:LINE: what is wrong", at its line (0 for the whole
// file), so that the warnings of the values, found later, are told among them in line order.
struct SettingWarning {
  int line = 0;
  std::string text;
};

struct SettingsRead {
  std::string shown;  // the file, as warnings name it
  std::vector<SettingLine> lines;
  std::vector<SettingWarning> warnings;  // one a bad line, in line order
};

// The settings in INI text; `shown` names the file in the warnings. Keys that are no setting
// and lines that are no `key = value` are warnings; the values are the options' to check.
SettingsRead parseSettings(std::string_view text, const std::string& shown);

// The settings file; none (and no warning) when there is no such file.
SettingsRead readSettingsFile(const std::filesystem::path& file);

// $XDG_CONFIG_HOME/tale/tale.conf, else $HOME/.config/tale/tale.conf; none without either (an
// empty or relative XDG_CONFIG_HOME is ignored, as the base-directory rules say).
std::optional<std::filesystem::path> settingsFilePath(const char* xdgConfigHome, const char* home);

// A setting as command-line words: {"--machine", "pcjr"}, or {"--fullscreen"} or
// {"--fullscreen=off"} for a flag.
// None when a flag's value is neither on nor off.
std::optional<std::vector<std::string>> settingWords(const SettingKey& key,
                                                     const std::string& value);

// The settings in force as a commented settings file: `arguments` are the words the options
// were parsed from, the settings' and the command line's, the last of each winning.
std::string configText(std::span<const std::string> arguments,
                       const std::optional<std::filesystem::path>& file);

}  // namespace tale::app
