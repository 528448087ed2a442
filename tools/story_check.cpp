#include "tools/story_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/interruption.h"
#include "reader/reader.h"
#include "story/disk_folder.h"
#include "story/open_failure_words.h"
#include "story/picture_items.h"
#include "tools/story_faults.h"

namespace tale::tools {

namespace {

namespace fs = std::filesystem;

constexpr size_t storyBufferSize = reader::storyBufferBytes;
constexpr size_t creditsBufferSize = reader::creditsBufferBytes;

// What was read of a file: as much as the reader reads, and one byte more for the story and
// the credits, so that a huge file costs no more than a small one; its size as the host gives it.
struct Loaded {
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
};

class Checker {
 public:
  // The folder's names are read once: every name asked for afterwards is matched among them.
  Checker(pc::StorySource& story, const fs::path& folder, uint16_t reserveSize)
      : folder_(folder), story_(story), names_(story.names()), reserveSize_(reserveSize) {}

  std::vector<Diagnostic> run() {
    checkCredits();
    if (auto banner = find("banner")) checkPicture(*banner);
    checkStory();
    return std::move(out_);
  }

 private:
  std::string shown(const std::string& found) const { return (folder_ / found).string(); }

  // A fault of a file without lines: where it is, the byte it is at, follows the words.
  void reportInFile(const FoundFault& found, const std::string& file) {
    Diagnostic d = diagnosticOf(found, file, 0, 0);
    if (found.offset) d.message += " (at byte " + std::to_string(*found.offset) + ")";
    out_.push_back(std::move(d));
  }

  // The name of the folder that a DOS name stands for; a fault when there is none.
  std::optional<std::string> find(const std::string& name) {
    auto found = pc::matchName(name, names_);
    if (!found) out_.push_back(faultAt(Fault::fileMissing, shown(name), 0, 0, {name}));
    return found;
  }

  std::optional<Loaded> load(const std::string& found, size_t limit) {
    pc::OpenedFile opened = story_.open(found, pc::FileAccess::read);
    if (!opened.file) {
      out_.push_back(unopenedFileFault(opened.failure, shown(found)));
      return std::nullopt;
    }
    auto bytes = pc::readUpTo(*opened.file, limit);
    if (!bytes) {
      out_.push_back(faultAt(Fault::fileUnreadable, shown(found), 0, 0, {"a read failed"}));
      return std::nullopt;
    }
    uint64_t size = std::max<uint64_t>(opened.file->size().value_or(0), bytes->size());
    return Loaded{std::move(*bytes), size};
  }

  void checkCredits() {
    auto found = find("credits");
    if (!found) return;
    auto loaded = load(*found, creditsBufferSize + 1);
    if (!loaded) return;
    for (const FoundFault& fault : creditsFaults(loaded->bytes, loaded->size)) {
      reportInFile(fault, shown(*found));
    }
  }

  void checkPicture(const std::string& found) {
    if (!checked_.insert(found).second) return;
    auto loaded = load(found, story::pictureBufferSize);
    if (!loaded) return;
    const PictureUse use = pictureUseOfFile(found, reserveSize_);
    for (const FoundFault& fault : pictureFaults(loaded->bytes, loaded->size, use)) {
      reportInFile(fault, shown(found));
    }
  }

  // Line and column of a byte of the story, as an editor counts them.
  std::pair<int, int> place(const std::vector<uint8_t>& story, size_t offset) const {
    // One CR anywhere in the loaded bytes makes CR the line end for the whole story; only without
    // any does LF count.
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
    auto report = [&](const FoundFault& fault) {
      auto [line, column] = fault.offset ? place(story, *fault.offset) : std::pair{0, 0};
      out_.push_back(diagnosticOf(fault, file, line, column));
    };
    StoryScan scan = scanStory(story, loaded->size);
    // The story's faults and its pictures' in the order of the story.
    size_t reported = 0;
    for (const StoryMarker& marker : scan.markers) {
      throwIfInterrupted();
      for (; reported < marker.faultsBefore; ++reported) report(scan.faults[reported]);
      if (auto picture = pc::matchName(marker.pictureFile, names_)) {
        checkPicture(*picture);
      } else {
        report({Fault::noPicture, marker.offset, {marker.pictureFile, "story"}});
      }
    }
    for (; reported < scan.faults.size(); ++reported) report(scan.faults[reported]);
  }

  fs::path folder_;
  pc::StorySource& story_;
  const std::vector<std::string> names_;
  uint16_t reserveSize_;
  std::set<std::string> checked_;
  std::vector<Diagnostic> out_;
};

}  // namespace

Diagnostic unopenedFileFault(pc::OpenFailure failure, std::string file) {
  Fault fault = Fault::fileUnreadable;
  switch (failure) {
    case pc::OpenFailure::missing:
      // Gone since the names were read, or a link that leads nowhere.
      fault = Fault::linkLeadsNowhere;
      break;
    case pc::OpenFailure::outside:
      fault = Fault::linkLeadsOutside;
      break;
    case pc::OpenFailure::notRegular:
      fault = Fault::fileNotOrdinary;
      break;
    default:
      break;
  }
  return faultAt(fault, std::move(file), 0, 0, {story::openFailureWords(failure)});
}

std::vector<Diagnostic> checkStory(pc::StorySource& story, const fs::path& folder,
                                   uint16_t reserveSize) {
  return Checker(story, folder, reserveSize).run();
}

std::vector<Diagnostic> checkStoryFolder(const fs::path& folder) {
  story::DiskFolder story(folder);
  return checkStory(story, folder);
}

}  // namespace tale::tools
