// The settings a reader sets once, kept in an INI file ($XDG_CONFIG_HOME/tale/tale.conf):
// `key = value` lines, `#` or `;` comments, sections allowed and ignored. Each setting is the
// default of the command-line option of the same name, so the command line beats the file. A
// bad line is one warning naming it, and the rest of the file still applies.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tale::app {

struct SettingKey {
  std::string_view name;      // in the file, and the option --NAME
  std::string_view fallback;  // in force when neither the file nor the command line sets it
  std::span<const std::string_view> values;  // what it takes; empty for a folder's path
  std::string_view help;                     // a comment line in --print-config
};

// Every setting, in the order --print-config gives them.
std::span<const SettingKey> settingKeys();

class Settings {
 public:
  // The value in force: the one set, else the fallback. `key` must be one of settingKeys().
  std::string get(std::string_view key) const;
  // Sets a value without checking it: the command line's own parser has done so.
  void set(std::string_view key, std::string value);
  bool isSet(std::string_view key) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

struct SettingsRead {
  Settings settings;
  std::vector<std::string> warnings;  // "FILE:LINE: what is wrong", one a bad line
};

// The settings in INI text; `shown` names the file in the warnings.
SettingsRead parseSettings(std::string_view text, const std::string& shown);

// The settings file; none (and no warning) when there is no such file.
SettingsRead readSettingsFile(const std::filesystem::path& file);

// $XDG_CONFIG_HOME/tale/tale.conf, else $HOME/.config/tale/tale.conf; none without either (an
// empty or relative XDG_CONFIG_HOME is ignored, as the base-directory rules say).
std::optional<std::filesystem::path> settingsFilePath(const char* xdgConfigHome, const char* home);

// The settings in force as a commented settings file, a starting point for one's own.
std::string configText(const Settings& inForce, const std::optional<std::filesystem::path>& file);

}  // namespace tale::app
