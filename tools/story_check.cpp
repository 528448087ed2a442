#include "tools/story_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "display/display_profile.h"
#include "reader/reader.h"
#include "story/disk_folder.h"
#include "story/picture_items.h"

namespace tale::tools {

namespace {

namespace fs = std::filesystem;

constexpr size_t storyBufferSize = reader::storyBufferBytes;
constexpr size_t creditsBufferSize = reader::creditsBufferBytes;
constexpr size_t longestPictureName = reader::longestPictureName;
constexpr size_t creditsWidth = reader::creditsWindowColumns;

// What was read of a file: as much as the reader reads, and one byte more for a story, so that
// a huge file costs no more than a small one; its size as the host gives it.
struct Loaded {
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
};

std::string whyNotOpened(pc::OpenFailure failure) {
  switch (failure) {
    case pc::OpenFailure::outside:
      return "leads outside the story folder: the reader does not follow it there";
    case pc::OpenFailure::notRegular:
      return "is not an ordinary file (a folder, a device or a pipe): the reader takes it as "
             "missing";
    case pc::OpenFailure::denied:
      return "cannot be read: permission denied";
    default:
      return "cannot be read";
  }
}

class Checker {
 public:
  // The folder's names are read once: every name asked for afterwards is matched among them.
  Checker(pc::StorySource& story, const fs::path& folder)
      : folder_(folder), story_(story), names_(story.names()) {}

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

  // A colour whose pattern is 0 leaves the area as clear as it was: the background.
  void checkFillColour(const std::string& file, uint8_t colour, const std::string& at) {
    std::vector<const display::DisplayProfile*> blank;
    for (const display::DisplayProfile& profile : display::displayProfiles) {
      if (profile.colours[colour] == 0) blank.push_back(&profile);
    }
    const std::string fills = "fill colour " + std::to_string(colour) + " fills nothing on ";
    if (blank.size() == display::displayProfiles.size()) {
      report(Severity::warning, file, 0, 0, fills + "any display" + at);
      return;
    }
    for (const display::DisplayProfile* profile : blank) {
      std::string message = fills;
      message += profile->described;
      message += ": it is the background there";
      report(Severity::warning, file, 0, 0, message + at);
    }
  }

  std::string shown(const std::string& found) const { return (folder_ / found).string(); }

  // The name of the folder that a DOS name stands for; an error when there is none.
  std::optional<std::string> find(const std::string& name) {
    auto found = pc::matchName(name, names_);
    if (!found) {
      report(Severity::error, shown(name), 0, 0,
             "missing: no file '" + name + "' in the story folder");
    }
    return found;
  }

  std::optional<Loaded> load(const std::string& found, size_t limit) {
    pc::OpenedFile opened = story_.open(found, pc::FileAccess::read);
    if (opened.failure == pc::OpenFailure::missing) {
      // Gone since the names were read, or a link that leads nowhere.
      report(Severity::error, shown(found), 0, 0, "missing: it leads to no file");
      return std::nullopt;
    }
    if (!opened.file) {
      report(Severity::error, shown(found), 0, 0, whyNotOpened(opened.failure));
      return std::nullopt;
    }
    auto bytes = pc::readUpTo(*opened.file, limit);
    if (!bytes) {
      report(Severity::error, shown(found), 0, 0, "cannot be read: a read failed");
      return std::nullopt;
    }
    uint64_t size = std::max<uint64_t>(opened.file->size().value_or(0), bytes->size());
    return Loaded{std::move(*bytes), size};
  }

  void checkCredits() {
    auto found = find("credits");
    if (!found) return;
    auto loaded = load(*found, creditsBufferSize);
    if (!loaded) return;
    const std::vector<uint8_t>& bytes = loaded->bytes;
    const std::string file = shown(*found);
    size_t start = 0;
    int texts = 0;
    for (size_t i = 0; i < bytes.size() && texts < 3; ++i) {
      if (bytes[i] != 0) continue;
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
             "holds " + std::to_string(texts) + " NUL-ended texts within its first " +
                 std::to_string(creditsBufferSize) +
                 " bytes: the credits need three (title, author, a third line)");
    }
  }

  void checkPicture(const std::string& found) {
    if (!checked_.insert(found).second) return;
    auto loaded = load(found, story::pictureBufferSize);
    if (!loaded) return;
    const std::vector<uint8_t>& bytes = loaded->bytes;
    const std::string file = shown(found);
    if (bytes.empty()) {
      report(Severity::warning, file, 0, 0,
             "is empty: the reader draws the picture before it again");
      return;
    }
    if (loaded->size > story::pictureBufferSize) {
      report(
          Severity::warning, file, 0, 0,
          "has " + std::to_string(loaded->size) + " bytes: the reader loads only the first 1,024");
    }
    bool ended = false;
    for (const story::PictureItem& item : story::splitPicture(bytes)) {
      if (item.is(picture::command::end)) ended = true;
      if (item.kind != story::ItemKind::command) continue;
      const std::span<const uint8_t> operands =
          std::span(bytes).subspan(item.offset + 1, item.size - 1);
      for (const story::GroupOutside& outside :
           story::groupsOutsidePictureArea(item.command->byte, operands)) {
        report(Severity::warning, file, 0, 0,
               story::outsideMessage(outside) + " (the group at byte " +
                   std::to_string(item.offset + 1 + outside.offset) + ")");
      }
      if (!item.is(picture::command::fill)) continue;
      const uint8_t colour = bytes[item.offset + 1];
      const std::string at = " (the fill at byte " + std::to_string(item.offset) + ")";
      if (colour >= display::pictureColourCount) {
        report(Severity::warning, file, 0, 0,
               "fill colour " + std::to_string(colour) +
                   " is above 15: the displays have no colour for it" + at);
        continue;
      }
      checkFillColour(file, colour, at);
    }
    if (!ended) {
      // A warning, as `tale pic asm` gives it: the reader draws on, which is no failure.
      report(Severity::warning, file, 0, 0,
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
    auto found = find("story");
    if (!found) return;
    // One byte beyond what the reader reads tells whether the story is cut.
    auto loaded = load(*found, storyBufferSize + 1);
    if (!loaded) return;
    const std::vector<uint8_t>& story = loaded->bytes;
    const std::string file = shown(*found);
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
                                  " bytes: a name holds at most " +
                                  std::to_string(longestPictureName));
      return;
    }
    if (name.find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos) {
      report(Severity::error,
             "picture name " + shownName +
                 " would leave the story folder ('/', '\\' and ':' name other folders)");
      return;
    }
    const std::string fileName = name + ".PIC";
    auto found = pc::matchName(fileName, names_);
    if (!found) {
      report(Severity::error, "no picture file " + fileName + " in the story folder");
      return;
    }
    checkPicture(*found);
  }

  fs::path folder_;
  pc::StorySource& story_;
  const std::vector<std::string> names_;
  std::set<std::string> checked_;
  std::vector<Diagnostic> out_;
};

}  // namespace

std::vector<Diagnostic> checkStory(pc::StorySource& story, const fs::path& folder) {
  return Checker(story, folder).run();
}

std::vector<Diagnostic> checkStoryFolder(const fs::path& folder) {
  story::DiskFolder story(folder);
  return checkStory(story, folder);
}

}  // namespace tale::tools
