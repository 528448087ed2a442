/*
 * Turns the windows' state into text and back, and keeps it in one small file. Loading reads a
 * bounded number of bytes and passes over what it cannot use; saving loads what is there, lays the
 * changes over it and writes only when that alters the state or no file exists. One window's save
 * thus keeps the other's values, but not a reader's own remarks or unknown keys, as the text is
 * made afresh from the state. The size handed on lives in memory and is not written by handOn().
 */
#include "frontend/window/sdl/window_state.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "story/file_io.h"

namespace tale::frontend {

namespace fs = std::filesystem;

namespace {

// A state file is a few short lines; a larger one is no state file of ours.
constexpr size_t stateFileBytes = 4096;

constexpr std::string_view readerWidthKey = "width";
constexpr std::string_view readerHeightKey = "height";
constexpr std::string_view fullscreenKey = "fullscreen";
constexpr std::string_view shelfWidthKey = "shelf-width";
constexpr std::string_view shelfHeightKey = "shelf-height";

std::string_view trimmed(std::string_view text) {
  // With \r among the blanks, a file with CRLF line ends reads the same.
  constexpr std::string_view blanks = " \t\r";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A side of a window: digits alone, from 1 to the largest side.
std::optional<int> sideValue(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // A stop before the end turns down `800px`, and a number too large for int comes back as an
  // error. A minus sign does parse, so -5 is left to the range check.
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  if (value < 1 || value > largestRememberedSide) return std::nullopt;
  return value;
}

std::optional<bool> switchValue(std::string_view text) {
  if (text == "on") return true;
  if (text == "off") return false;
  return std::nullopt;
}

std::optional<PixelSize> sizeOf(std::optional<int> width, std::optional<int> height) {
  if (!width || !height) return std::nullopt;
  return PixelSize{*width, *height};
}

void appendSize(std::string& text, std::string_view widthKey, std::string_view heightKey,
                const std::optional<PixelSize>& size) {
  if (!size) return;
  text.append(widthKey).append(" = ").append(std::to_string(size->width)).append("\n");
  text.append(heightKey).append(" = ").append(std::to_string(size->height)).append("\n");
}

// The folders of `below` under `base`, made where missing, for the owner alone.
Result<void> makeFolders(const fs::path& base, const fs::path& below) {
  fs::path folder = base;
  for (const fs::path& part : below) {
    folder /= part;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) continue;
    // create_directory can return false with ec clear, so the system's reason is added only when
    // there is one.
    if (!fs::create_directory(folder, ec) || ec) {
      return Failure{"cannot make the folder '" + folder.string() + "'" +
                     (ec ? ": " + ec.message() : "")};
    }
    // Only a folder made just now gets here; one that was there before keeps its permissions.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  }
  return {};
}

}  // namespace

WindowState parseWindowState(std::string_view text) {
  std::optional<int> readerWidth;
  std::optional<int> readerHeight;
  std::optional<int> shelfWidth;
  std::optional<int> shelfHeight;
  WindowState state;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trimmed(text.substr(0, end));
    // Without a last newline, `end` is the text's size: for `a=1` it is 3, and removing 4 would
    // overrun the view.
    text.remove_prefix(std::min(end + 1, text.size()));
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    // An empty value leaves an earlier line of the same key standing, while a bad one clears it:
    // `width = 800` and then `width = x` give no width.
    if (value.empty()) continue;
    if (key == readerWidthKey) readerWidth = sideValue(value);
    if (key == readerHeightKey) readerHeight = sideValue(value);
    if (key == shelfWidthKey) shelfWidth = sideValue(value);
    if (key == shelfHeightKey) shelfHeight = sideValue(value);
    if (key == fullscreenKey) state.fullscreen = switchValue(value);
  }
  // Paired after the loop, so the two sides may stand in any order in the file.
  state.reader = sizeOf(readerWidth, readerHeight);
  state.shelf = sizeOf(shelfWidth, shelfHeight);
  return state;
}

std::string windowStateText(const WindowState& state) {
  std::string text =
      "# The windows as tale last left them. tale writes this file again as they change;\n"
      "# the command line and the settings file beat what it says.\n";
  appendSize(text, readerWidthKey, readerHeightKey, state.reader);
  if (state.fullscreen) {
    text.append(fullscreenKey).append(*state.fullscreen ? " = on\n" : " = off\n");
  }
  appendSize(text, shelfWidthKey, shelfHeightKey, state.shelf);
  return text;
}

WindowState mergedState(const WindowState& earlier, const WindowState& later) {
  // A size is taken whole, so one state's width is not paired with the other's height.
  return {.reader = later.reader ? later.reader : earlier.reader,
          .fullscreen = later.fullscreen ? later.fullscreen : earlier.fullscreen,
          .shelf = later.shelf ? later.shelf : earlier.shelf};
}

PixelSize fittedSize(PixelSize size, PixelSize smallest, std::optional<PixelSize> desktop) {
  if (desktop && desktop->width > 0 && desktop->height > 0) {
    size.width = std::min(size.width, desktop->width);
    size.height = std::min(size.height, desktop->height);
  }
  // The smallest size is applied last and wins over the desktop: 1000 x 800 on a desktop of 1024 x
  // 280, with a smallest of 320 x 300, gives 1000 x 300.
  return {std::max(size.width, smallest.width), std::max(size.height, smallest.height)};
}

std::optional<StatePlace> windowStatePlace(const char* xdgStateHome, const char* home) {
  const fs::path file = fs::path("tale") / "window.conf";
  // The state home is made where it is missing, as the base-directory rules ask; the home
  // folder never is.
  if (xdgStateHome != nullptr && *xdgStateHome == '/') {
    const fs::path stateHome(xdgStateHome);
    // The path is split because joining an absolute path with `/` would replace the base.
    // `/var/me` becomes base `/` and file `var/me/tale/window.conf`, so the missing folders of the
    // state home are made too.
    return StatePlace{stateHome.root_path(), stateHome.relative_path() / file};
  }
  if (home != nullptr && *home == '/') {
    return StatePlace{home, fs::path(".local") / "state" / file};
  }
  return std::nullopt;
}

WindowStateFile::WindowStateFile(std::optional<StatePlace> place, std::ostream* notes)
    : place_(std::move(place)), notes_(notes) {}

WindowState WindowStateFile::load() const {
  if (!place_) return {};
  std::error_code ec;
  const fs::path file = place_->base / place_->file;
  // The status is that of the name itself, so a link whose target is gone still goes on to the
  // read.
  if (!fs::exists(fs::symlink_status(file, ec))) return {};
  // One byte more than the limit is asked for, to tell a file of exactly 4096 bytes from a longer
  // one, which is ignored.
  Result<story::FileHead> head = story::readFileHead(file, stateFileBytes + 1);
  if (!head || head->bytes.size() > stateFileBytes) return {};
  return parseWindowState(story::asText(head->bytes));
}

void WindowStateFile::save(const WindowState& changes) {
  if (!place_) return;
  std::error_code ec;
  // Nowhere to keep it: the home folder is not there, and making it is not tale's to do.
  if (!fs::is_directory(place_->base, ec)) return;
  const WindowState before = load();
  const WindowState after = mergedState(before, changes);
  const fs::path file = place_->base / place_->file;
  // Closing a window at the size already kept costs no write.
  if (after == before && fs::exists(file, ec)) return;
  Result<void> saved = makeFolders(place_->base, place_->file.parent_path());
  if (saved) saved = story::writeFile(file, windowStateText(after));
  // Later saves still try to write, but after the first failure they say nothing.
  if (saved || noted_) return;
  noted_ = true;
  if (notes_) *notes_ << "tale: the window's size is not kept: " << saved.error().message << "\n";
}

void WindowStateFile::handOn(PixelSize size) {
  handedOn_ = size;
}

}  // namespace tale::frontend
