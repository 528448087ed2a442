#include "app/settings.h"

#include <ini.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "tools/file_io.h"

namespace tale::app {

namespace {

using namespace std::string_view_literals;

constexpr std::array machines = {"cga"sv, "pcjr"sv};
constexpr std::array monitors = {"ask"sv, "rgb"sv, "composite"sv};
constexpr std::array composites = {"ntsc"sv, "flat"sv};
constexpr std::array eras = {"old"sv, "new"sv};
constexpr std::array onOff = {"on"sv, "off"sv};
constexpr std::array borders = {"auto"sv, "on"sv, "off"sv};
constexpr std::array scales = {"fit"sv, "1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv, "7"sv, "8"sv};
constexpr std::array colours = {"auto"sv, "24bit"sv, "256"sv};

constexpr std::array keys = {
    SettingKey{"machine", "cga", machines, "the machine: cga (asks for the monitor) or pcjr"},
    SettingKey{"monitor", "ask", monitors, "the CGA's monitor: ask at the start, rgb or composite"},
    SettingKey{"composite", "ntsc", composites, "composite colours: ntsc (with fringes) or flat"},
    SettingKey{"cga-era", "old", eras, "the CGA board: old (before 1983) or new"},
    SettingKey{"aspect", "on", onOff, "correct the picture to the monitor's 4:3: on or off"},
    SettingKey{"border", "auto", borders,
               "the border around the picture: on, off, or auto (on in the window only)"},
    SettingKey{"scale", "fit", scales, "the window's scale: fit (the desktop) or 1 to 8"},
    SettingKey{"fullscreen", "off", onOff, "the window starts in full screen: on or off"},
    SettingKey{"colours", "auto", colours,
               "the terminal's colours: auto (24-bit where COLORTERM says so), 24bit or 256"},
    SettingKey{"shelf", "", {}, "the folder of stories shown when no story is named or found"},
};

// The largest settings file read; a longer one is not a settings file.
constexpr size_t settingsFileBytes = 64 * 1024;

const SettingKey* keyNamed(std::string_view name) {
  auto found = std::find_if(keys.begin(), keys.end(),
                            [&](const SettingKey& key) { return key.name == name; });
  return found == keys.end() ? nullptr : &*found;
}

std::string joinedValues(std::span<const std::string_view> values) {
  std::string all;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) all += i + 1 == values.size() ? " or " : ", ";
    all += values[i];
  }
  return all;
}

// The text fed to inih one line at a time, so that a line's number is known while the
// library hands over what it found there, and the lines it found nothing in can be named.
struct LineFeed {
  std::string_view text;
  size_t offset = 0;
  int line = 0;           // of the chunk last handed over
  bool lineEnded = true;  // the chunk last handed over ended its line
  std::set<int> handled;  // lines where a key and value were found
  std::vector<std::pair<int, std::string>> warnings;
  Settings* settings = nullptr;
};

char* feedLine(char* buffer, int size, void* stream) {
  auto& feed = *static_cast<LineFeed*>(stream);
  if (feed.offset >= feed.text.size() || size < 2) return nullptr;
  if (feed.lineEnded) ++feed.line;
  const std::string_view rest = feed.text.substr(feed.offset);
  size_t count = std::min(rest.size(), static_cast<size_t>(size - 1));
  const size_t newline = rest.substr(0, count).find('\n');
  if (newline != std::string_view::npos) count = newline + 1;
  std::copy_n(rest.begin(), count, buffer);
  buffer[count] = '\0';
  feed.offset += count;
  feed.lineEnded = buffer[count - 1] == '\n';
  return buffer;
}

int takeSetting(void* user, const char* /*section*/, const char* name, const char* value) {
  auto& feed = *static_cast<LineFeed*>(user);
  feed.handled.insert(feed.line);
  const SettingKey* key = keyNamed(name);
  if (key == nullptr) {
    feed.warnings.emplace_back(feed.line, "no setting '" + std::string(name) + "'");
    return 1;
  }
  const std::string_view given = value;
  if (!key->values.empty() &&
      std::find(key->values.begin(), key->values.end(), given) == key->values.end()) {
    feed.warnings.emplace_back(feed.line, "'" + std::string(key->name) + "' is " +
                                              joinedValues(key->values) + ", not '" +
                                              std::string(given) + "'");
    return 1;
  }
  feed.settings->set(key->name, std::string(given));
  return 1;
}

std::string_view trimmed(std::string_view line) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

std::span<const SettingKey> settingKeys() {
  return keys;
}

std::string Settings::get(std::string_view key) const {
  if (auto found = values_.find(key); found != values_.end()) return found->second;
  const SettingKey* known = keyNamed(key);
  return known != nullptr ? std::string(known->fallback) : std::string();
}

void Settings::set(std::string_view key, std::string value) {
  values_.insert_or_assign(std::string(key), std::move(value));
}

bool Settings::isSet(std::string_view key) const {
  return values_.find(key) != values_.end();
}

SettingsRead parseSettings(std::string_view text, const std::string& shown) {
  SettingsRead read;
  LineFeed feed{text, 0, 0, true, {}, {}, &read.settings};
  ini_parse_stream(feedLine, &feed, takeSetting, &feed);
  // inih passes over the lines it cannot read; they are named here.
  int line = 0;
  for (size_t start = 0; start < text.size();) {
    ++line;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = trimmed(text.substr(start, end - start));
    start = end + 1;
    const bool quiet = content.empty() || content.front() == '#' || content.front() == ';' ||
                       (content.front() == '[' && content.back() == ']');
    if (!quiet && feed.handled.count(line) == 0) {
      feed.warnings.emplace_back(line, "not a 'key = value' line");
    }
  }
  std::stable_sort(feed.warnings.begin(), feed.warnings.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [at, message] : feed.warnings) {
    std::string warning = shown;
    warning += ":" + std::to_string(at) + ": ";
    warning += message;
    read.warnings.push_back(std::move(warning));
  }
  return read;
}

SettingsRead readSettingsFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return {};
  Result<tools::FileHead> head = tools::readFileHead(file, settingsFileBytes + 1);
  SettingsRead read;
  if (!head) {
    read.warnings.push_back("cannot read the settings in '" + file.string() +
                            "': " + head.error().message);
    return read;
  }
  if (head->bytes.size() > settingsFileBytes) {
    read.warnings.push_back("the settings in '" + file.string() + "' are left out: over " +
                            std::to_string(settingsFileBytes / 1024) + " KiB");
    return read;
  }
  return parseSettings(tools::asText(head->bytes), file.string());
}

std::optional<std::filesystem::path> settingsFilePath(const char* xdgConfigHome, const char* home) {
  std::filesystem::path base;
  if (xdgConfigHome != nullptr && *xdgConfigHome == '/') {
    base = xdgConfigHome;
  } else if (home != nullptr && *home == '/') {
    base = std::filesystem::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  return base / "tale" / "tale.conf";
}

std::string configText(const Settings& inForce, const std::optional<std::filesystem::path>& file) {
  std::string text = "# tale's settings";
  if (file) text += ", read from " + file->string();
  text += ".\n# The command line beats every line here; a line left out keeps the value shown.\n";
  for (const SettingKey& key : keys) {
    text += "\n# " + std::string(key.help) + "\n";
    text += std::string(key.name) + " = " + inForce.get(key.name) + "\n";
  }
  return text;
}

}  // namespace tale::app
