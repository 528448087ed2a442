/*
 * Turns settings-file text into key and value lines with warnings, and settings back into
 * command-line words or a commented listing. Reading goes from readSettingsFile to parseSettings,
 * where inih pulls text through feedLine and hands what it finds to takeSetting; the two callbacks
 * share one LineFeed, which ties each finding to its line number. A second pass over the same text
 * then warns of the lines that gave nothing. Values go through unchecked, except that settingWords
 * accepts only on or off for a flag.
 */
#include "app/settings.h"

#include <ini.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "base/nearest_word.h"
#include "story/file_io.h"

namespace tale::app {

namespace {

// The trailing true marks an option that takes no value. The aspect and border settings also read
// on or off, yet are ordinary options whose value is passed along as a word.
constexpr std::array keys = {
    SettingKey{"display", "composite",
               "the display: composite, rgb or pcjr (a machine and its monitor at once)"},
    SettingKey{"machine", "cga", "the machine: cga (asks for the monitor) or pcjr"},
    SettingKey{"monitor", "ask", "the CGA's monitor: ask, or rgb or composite without asking"},
    SettingKey{"composite", "ntsc", "composite colours: ntsc (with fringes) or flat"},
    SettingKey{"cga-era", "old", "the CGA board: old (before 1983) or new"},
    SettingKey{"aspect", "on", "correct the picture to the monitor's 4:3: on or off"},
    SettingKey{"border", "on",
               "the border around the picture: on or off (default: on in the "
               "window, off elsewhere)"},
    SettingKey{"scale", "2",
               "the window's whole-number scale, 1 to 8 (default: the size it was last "
               "left at, else fit the desktop)"},
    SettingKey{"fullscreen", "off",
               "the window starts in full screen: on or off (default: as it was last left)", true},
    SettingKey{"colours", "auto", "the terminal's colours: auto, truecolor, 256 or 16"},
    SettingKey{"graphics", "auto", "the terminal's picture: auto, pixels, symbols or blocks"},
    SettingKey{"shelf", "/path/to/stories",
               "the folder of stories shown when no story is named or found"},
    SettingKey{"speak", "off", "read every screen aloud: on or off", true},
    SettingKey{"voice", "en", "the voice that reads aloud (default: the speech service's own)"},
    SettingKey{"speech-rate", "180",
               "words a minute read aloud, 80 to 450 (default: the speech service's own)"},
};

// The largest settings file read; a longer one is not a settings file.
constexpr size_t settingsFileBytes = 64 * 1024;

// The match is exact, case included. The pointer leads into the constant table, so it stays valid
// for the whole run; null means no such setting.
const SettingKey* keyNamed(std::string_view name) {
  auto found = std::find_if(keys.begin(), keys.end(),
                            [&](const SettingKey& key) { return key.name == name; });
  return found == keys.end() ? nullptr : &*found;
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
  std::vector<SettingLine>* lines = nullptr;
};

char* feedLine(char* buffer, int size, void* stream) {
  auto& feed = *static_cast<LineFeed*>(stream);
  // At size 1 there is room for the terminator alone: count would be 0 and buffer[count - 1] would
  // lie before the buffer.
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
  // Marked before the name is checked, so an unknown key gets only the warning below and not a
  // second one as an unreadable line.
  feed.handled.insert(feed.line);
  if (keyNamed(name) == nullptr) {
    std::string warning = "no setting '" + std::string(name) + "'";
    std::vector<std::string_view> names;
    names.reserve(keys.size());
    for (const SettingKey& key : keys) names.push_back(key.name);
    if (const auto nearest = nearestWord(name, names)) {
      warning += " (did you mean '" + std::string(*nearest) + "'?)";
    }
    feed.warnings.emplace_back(feed.line, std::move(warning));
  } else {
    feed.lines->push_back({feed.line, name, value});
  }
  return 1;
}

std::string_view trimmed(std::string_view line) {
  // isspace is undefined for the negative values a plain char can hold. The carriage return of a
  // CRLF line counts as blank too.
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

std::span<const SettingKey> settingKeys() {
  return keys;
}

SettingsRead parseSettings(std::string_view text, const std::string& shown) {
  SettingsRead read;
  read.shown = shown;
  LineFeed feed{text, 0, 0, true, {}, {}, &read.lines};
  ini_parse_stream(feedLine, &feed, takeSetting, &feed);
  // inih passes over the lines it cannot read; they are named here.
  int line = 0;
  for (size_t start = 0; start < text.size();) {
    // Lines are counted by newline as in feedLine, so the numbers match those in handled.
    ++line;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = trimmed(text.substr(start, end - start));
    start = end + 1;
    // Blank lines, comments and section headers pass without a warning. The empty test comes first
    // because front() and back() need a character.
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
    read.warnings.push_back({at, std::move(warning)});
  }
  return read;
}

SettingsRead readSettingsFile(const std::filesystem::path& file) {
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling link goes on to the read instead of
  // passing silently as no file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return {};
  // One byte more than allowed is asked for, 65537, so that a file of exactly 65536 bytes passes
  // and a longer one shows itself.
  Result<story::FileHead> head = story::readFileHead(file, settingsFileBytes + 1);
  SettingsRead read;
  if (!head) {
    read.warnings.push_back(
        {0, "cannot read the settings in '" + file.string() + "': " + head.error().message});
    return read;
  }
  if (head->bytes.size() > settingsFileBytes) {
    read.warnings.push_back({0, "the settings in '" + file.string() + "' are left out: over " +
                                    std::to_string(settingsFileBytes / 1024) + " KiB"});
    return read;
  }
  return parseSettings(story::asText(head->bytes), file.string());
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

std::optional<std::vector<std::string>> settingWords(const SettingKey& key,
                                                     const std::string& value) {
  const std::string option = "--" + std::string(key.name);
  if (!key.flag) return std::vector<std::string>{option, value};
  if (value == "on") return std::vector<std::string>{option};
  // Off is said, not left out: it stands against the window's last state.
  if (value == "off") return std::vector<std::string>{option + "=off"};
  return std::nullopt;
}

std::string configText(std::span<const std::string> arguments,
                       const std::optional<std::filesystem::path>& file) {
  std::string text = "# tale's settings";
  std::error_code ec;
  if (!file) {
    text += ": no settings file (neither XDG_CONFIG_HOME nor HOME is set)";
  } else if (std::filesystem::exists(std::filesystem::symlink_status(*file, ec))) {
    text += ", read from " + file->string();
  } else {
    text += ": no settings file at " + file->string() + " (these lines there would be one)";
  }
  text +=
      ".\n# The command line beats every line here. A line in comments is left to its "
      "default.\n";
  for (const SettingKey& key : keys) {
    const std::string option = "--" + std::string(key.name);
    std::optional<std::string> value;
    // The scan runs to the end without stopping, so a later word replaces an earlier one.
    for (size_t i = 0; i < arguments.size(); ++i) {
      const std::string& word = arguments[i];
      if (key.flag && word == option) value = "on";
      if (key.flag && word.starts_with(option + "=")) {
        // For '--fullscreen=off' the option is 12 characters long, so the text from offset 13 is
        // 'off'. Anything but off, false or 0 counts as on.
        const std::string given = word.substr(option.size() + 1);
        value = given == "off" || given == "false" || given == "0" ? "off" : "on";
      }
      if (!key.flag && word == option && i + 1 < arguments.size()) value = arguments[i + 1];
      if (!key.flag && word.starts_with(option + "=")) value = word.substr(option.size() + 1);
    }
    text += "\n# " + std::string(key.help) + "\n";
    // Without a value the line is commented out and shows the example: '# scale = 2', against
    // 'scale = 3' after '--scale 3'.
    if (!value) text += "# ";
    text += std::string(key.name) + " = " + value.value_or(std::string(key.example)) + "\n";
  }
  return text;
}

}  // namespace tale::app
