#include "tools/story_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "pc/dos_files.h"
#include "tools/file_io.h"
#include "tools/picture_items.h"

namespace tale::tools {

namespace {

namespace fs = std::filesystem;

constexpr size_t storyBufferSize = 8192;
constexpr size_t creditsBufferSize = 60;
constexpr size_t longestPictureName = 15;  // with ".PIC" and a NUL it fills the 20-byte name
constexpr size_t creditsWidth = 20;        // the credits window's columns
constexpr uint8_t rgbBlankColour = 5;      // its RGB pattern is the background
constexpr uint8_t noColour = 15;           // its pattern is 0 on every display

class Checker {
 public:
  explicit Checker(const fs::path& folder) : folder_(folder), files_(folder) {}

  std::vector<Diagnostic> run() {
    checkCredits();
    if (auto banner = find("banner")) checkPicture(*banner);
    checkStory();
    return std::move(out_);
  }

 private:
  void report(Severity s, const std::string& file, int line, int column, std::string message) {
    out_.push_back({s, file, line, column, std::move(message)});
  }

  std::string shown(const fs::path& found) const { return (folder_ / found.filename()).string(); }

  // The file that a DOS name stands for; an error when there is none.
  std::optional<fs::path> find(const std::string& name) {
    auto path = files_.resolve(name);
    if (!path) {
      report(Severity::error, (folder_ / name).string(), 0, 0,
             "missing: no file '" + name + "' in the story folder");
    }
    return path;
  }

  std::optional<std::vector<uint8_t>> load(const fs::path& path) {
    Result<FileHead> file = readFileHead(path, SIZE_MAX);
    if (!file) {
      report(Severity::error, shown(path), 0, 0, "cannot be read: " + file.error().message);
      return std::nullopt;
    }
    return std::move(file->bytes);
  }

  void checkCredits() {
    auto path = find("credits");
    if (!path) return;
    auto bytes = load(*path);
    if (!bytes) return;
    const std::string file = shown(*path);
    size_t size = std::min(bytes->size(), creditsBufferSize);
    size_t start = 0;
    int texts = 0;
    for (size_t i = 0; i < size && texts < 3; ++i) {
      if ((*bytes)[i] != 0) continue;
      ++texts;
      if (i - start > creditsWidth) {
        report(Severity::warning, file, 0, 0,
               "line " + std::to_string(texts) + " has " + std::to_string(i - start) +
                   " characters: only 20 fit the credits window, the rest runs on into the "
                   "next row");
      }
      start = i + 1;
    }
    if (texts < 3) {
      report(Severity::error, file, 0, 0,
             "holds " + std::to_string(texts) +
                 " NUL-ended texts within its first 60 bytes: the credits need three (title, "
                 "author, a third line)");
    }
  }

  void checkPicture(const fs::path& path) {
    if (!checked_.insert(path).second) return;
    auto bytes = load(path);
    if (!bytes) return;
    const std::string file = shown(path);
    if (bytes->empty()) {
      report(Severity::warning, file, 0, 0,
             "is empty: the reader draws the picture before it again");
      return;
    }
    if (bytes->size() > pictureBufferSize) {
      report(
          Severity::warning, file, 0, 0,
          "has " + std::to_string(bytes->size()) + " bytes: the reader loads only the first 1,024");
    }
    std::span<const uint8_t> loaded(bytes->data(), std::min(bytes->size(), pictureBufferSize));
    bool ended = false;
    for (const PictureItem& item : splitPicture(loaded)) {
      if (item.is(picture::command::end)) ended = true;
      if (!item.is(picture::command::fill)) continue;
      const uint8_t colour = loaded[item.offset + 1];
      const std::string at = " (the fill at byte " + std::to_string(item.offset) + ")";
      if (colour > noColour) {
        report(Severity::warning, file, 0, 0,
               "fill colour " + std::to_string(colour) +
                   " is above 15: the displays have no colour for it" + at);
      } else if (colour == noColour) {
        report(Severity::warning, file, 0, 0, "fill colour 15 fills nothing on any display" + at);
      } else if (colour == rgbBlankColour) {
        report(Severity::warning, file, 0, 0,
               "fill colour 5 fills nothing on an RGB display: it is the background there" + at);
      }
    }
    if (!ended) {
      report(Severity::error, file, 0, 0,
             "has no end byte (FF) within its first 1,024 bytes: the reader reads on into "
             "whatever its buffer holds");
    }
  }

  // Line and column of a byte of the story, as an editor counts them.
  std::pair<int, int> place(const std::vector<uint8_t>& story, size_t offset) const {
    const bool crLines = std::find(story.begin(), story.end(), '\r') != story.end();
    const uint8_t lineEnd = crLines ? '\r' : '\n';
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset && i < story.size(); ++i) {
      if (story[i] == lineEnd) {
        ++line;
        lineStart = i + 1;
        // A CR LF pair ends one line; its LF belongs to the end, not to the next line.
        if (crLines && i + 1 < story.size() && story[i + 1] == '\n' && i + 1 < offset)
          lineStart = i + 2;
      }
    }
    return {line, static_cast<int>(offset - lineStart) + 1};
  }

  void checkStory() {
    auto path = find("story");
    if (!path) return;
    auto bytes = load(*path);
    if (!bytes) return;
    const std::vector<uint8_t>& story = *bytes;
    const std::string file = shown(*path);
    auto report = [&](Severity s, size_t offset, std::string message) {
      auto [line, column] = place(story, offset);
      this->report(s, file, line, column, std::move(message));
    };
    if (story.empty()) {
      this->report(Severity::warning, file, 0, 0, "is empty: the reader shows only its last page");
    }
    if (story.size() > storyBufferSize) {
      report(Severity::error, storyBufferSize,
             "the story is cut here: the reader reads only its first 8,192 bytes");
    }
    const size_t size = std::min(story.size(), storyBufferSize);
    if (std::find(story.begin(), story.begin() + static_cast<std::ptrdiff_t>(size), '\r') ==
        story.begin() + static_cast<std::ptrdiff_t>(size)) {
      auto lf = std::find(story.begin(), story.end(), '\n');
      if (lf != story.end()) {
        report(Severity::warning, static_cast<size_t>(lf - story.begin()),
               "LF line ends: the reader ends lines only at CR, so these lines run together");
      }
    }
    for (size_t pos = 0; pos < size; ++pos) {
      if (story[pos] != ']') continue;
      if (pos + 1 >= size) {
        report(Severity::error, pos, "a marker ']' at the end of the story has no name");
        break;
      }
      // The byte after ']' is always the name's first, even a '['.
      size_t close = pos + 2;
      while (close < size && story[close] != '[') ++close;
      if (close >= size) {
        report(Severity::error, pos, "marker not closed: no '[' after it in the story");
        break;
      }
      checkMarker(std::string(story.begin() + static_cast<std::ptrdiff_t>(pos) + 1,
                              story.begin() + static_cast<std::ptrdiff_t>(close)),
                  [&](Severity s, std::string m) { report(s, pos, std::move(m)); });
      pos = close;
    }
  }

  template <typename Report>
  void checkMarker(const std::string& name, Report report) {
    const std::string shownName = "'" + name + "'";
    if (name.size() > longestPictureName) {
      report(Severity::error, "picture name " + shownName + " has " + std::to_string(name.size()) +
                                  " bytes: a name holds at most 15");
      return;
    }
    if (name.find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos) {
      report(Severity::error,
             "picture name " + shownName +
                 " would leave the story folder ('/', '\\' and ':' name other folders)");
      return;
    }
    const std::string fileName = name + ".PIC";
    if (!files_.resolve(fileName, false)) {
      report(Severity::error, "picture name " + shownName + " leads outside the story folder");
      return;
    }
    auto path = files_.resolve(fileName);
    if (!path) {
      report(Severity::error, "no picture file " + fileName + " in the story folder");
      return;
    }
    checkPicture(*path);
  }

  fs::path folder_;
  pc::DosFiles files_;
  std::set<fs::path> checked_;
  std::vector<Diagnostic> out_;
};

}  // namespace

std::vector<Diagnostic> checkStoryFolder(const fs::path& folder) {
  return Checker(folder).run();
}

}  // namespace tale::tools
