#include "tools/story_faults.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "display/display_profile.h"
#include "pc/story_source.h"
#include "reader/reader.h"
#include "story/fill_reserve.h"
#include "story/picture_items.h"

namespace tale::tools {

namespace {

constexpr size_t storyBytes = reader::storyBufferBytes;
constexpr size_t creditsBytes = reader::creditsBufferBytes;
constexpr size_t pictureBytes = reader::pictureBufferBytes;
constexpr size_t creditsLines = 3;  // the title, the author and a third line
constexpr size_t creditsWidth = reader::creditsWindowColumns;

std::string number(uint64_t n) {
  return std::to_string(n);
}

// The name of a marker, checked as the reader takes it: a name too long is skipped whole; the
// name ends at a NUL, and one that would name another folder is never opened.
void checkMarker(size_t offset, const std::string& name, StoryScan& scan) {
  if (name.size() > reader::longestPictureName) {
    scan.faults.push_back({Fault::pictureNameTooLong, offset, {name, number(name.size())}});
    return;
  }
  const std::string file = name.substr(0, name.find('\0')) + ".PIC";
  if (!pc::isPlainName(file)) {
    scan.faults.push_back({Fault::pictureNameLeavesFolder, offset, {name}});
    return;
  }
  scan.markers.push_back({offset, file, scan.faults.size()});
}

// A colour whose pattern is 0 leaves the area as clear as it was: the background.
void checkFillColour(size_t offset, uint8_t colour, std::vector<FoundFault>& faults) {
  std::vector<const display::DisplayProfile*> blank;
  for (const display::DisplayProfile& profile : display::displayProfiles) {
    if (profile.colours[colour] == 0) blank.push_back(&profile);
  }
  if (blank.size() == display::displayProfiles.size()) {
    faults.push_back({Fault::fillsNothingAnywhere, offset, {number(colour)}});
    return;
  }
  for (const display::DisplayProfile* profile : blank) {
    faults.push_back(
        {Fault::fillsNothingOn, offset, {number(colour), std::string(profile->described)}});
  }
}

// The fills that the stack reserve cuts short on some display, at their seeds: each once, with
// the displays where it happens and the most pixels it leaves on any of them.
void checkFillRoom(std::span<const uint8_t> picture, const PictureUse& use,
                   std::vector<FoundFault>& faults) {
  struct Cut {
    std::string displays;
    size_t count = 0;
    size_t pixels = 0;
    size_t room = 0;
  };
  std::map<size_t, Cut> cuts;
  for (const display::DisplayProfile& profile : display::displayProfiles) {
    for (const story::ShortFill& fill :
         story::shortFills(picture, profile.kind, use.context, use.reserveSize)) {
      Cut& cut = cuts[fill.seedOffset];
      if (!cut.displays.empty()) cut.displays += " and ";
      cut.displays += profile.described;
      ++cut.count;
      cut.pixels = std::max(cut.pixels, fill.pixelsLeft);
      cut.room = fill.spanRoom;
    }
  }
  for (const auto& [offset, cut] : cuts) {
    const std::string seed = number(picture[offset]) + "," + number(picture[offset + 1]);
    faults.push_back(
        {Fault::fillCutShort,
         offset,
         {seed, number(cut.room), number(use.reserveSize),
          cut.count == display::displayProfiles.size() ? "every display" : cut.displays,
          number(cut.pixels)}});
  }
}

}  // namespace

Diagnostic diagnosticOf(const FoundFault& found, std::string file, int line, int column) {
  return {faultRow(found.fault).severity, std::move(file), line, column,
          faultWords(found.fault, found.values)};
}

StoryScan scanStory(std::span<const uint8_t> story, uint64_t size) {
  StoryScan scan;
  if (size == 0) {
    scan.faults.push_back({Fault::storyEmpty, std::nullopt, {}});
    return scan;
  }
  if (size > storyBytes) scan.faults.push_back({Fault::storyCut, storyBytes, {}});
  const std::span<const uint8_t> read = story.first(std::min(story.size(), storyBytes));
  if (std::find(read.begin(), read.end(), '\r') == read.end()) {
    const auto lf = std::find(read.begin(), read.end(), '\n');
    if (lf != read.end()) {
      scan.faults.push_back({Fault::lfLineEnds, static_cast<size_t>(lf - read.begin()), {}});
    }
  }
  for (size_t pos = 0; pos < read.size(); ++pos) {
    if (read[pos] != ']') continue;
    // The byte after ']' is always the name's first, even a '['; the name runs to the next '['.
    size_t close = pos + 2;
    while (close < read.size() && read[close] != '[') ++close;
    if (close >= read.size()) {
      scan.faults.push_back({Fault::markerNotClosed, pos, {}});
      break;
    }
    checkMarker(pos,
                std::string(read.begin() + static_cast<std::ptrdiff_t>(pos) + 1,
                            read.begin() + static_cast<std::ptrdiff_t>(close)),
                scan);
    pos = close;
  }
  return scan;
}

std::vector<FoundFault> creditsFaults(std::span<const uint8_t> credits, uint64_t size) {
  std::vector<FoundFault> faults;
  const std::span<const uint8_t> read = credits.first(std::min(credits.size(), creditsBytes));
  size_t start = 0;
  size_t lines = 0;
  for (size_t i = 0; i < read.size() && lines < creditsLines; ++i) {
    if (read[i] != 0) continue;
    ++lines;
    if (i - start > creditsWidth) {
      faults.push_back(
          {Fault::creditsLineTooLong, start + creditsWidth, {number(lines), number(i - start)}});
    }
    start = i + 1;
  }
  if (lines < creditsLines) {
    if (size > creditsBytes) {
      faults.push_back({Fault::creditsCut, creditsBytes, {}});
    } else {
      faults.push_back({Fault::creditsTooFewLines, std::nullopt, {number(lines)}});
    }
  } else if (start < size) {
    faults.push_back({Fault::creditsExtraLines, start, {}});
  }
  return faults;
}

PictureUse pictureUseOfFile(std::string_view fileName, uint16_t reserveSize) {
  std::string name(fileName);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool banner = name == "banner" || name == "banner.txt";
  return {banner ? runtime::FillContext::banner : runtime::FillContext::storyPicture, reserveSize};
}

std::vector<FoundFault> pictureFaults(std::span<const uint8_t> picture, uint64_t size,
                                      const PictureUse& use) {
  std::vector<FoundFault> faults;
  if (size == 0) {
    faults.push_back({Fault::pictureEmpty, std::nullopt, {}});
    return faults;
  }
  if (size > pictureBytes) {
    faults.push_back({Fault::pictureTooLong, pictureBytes, {number(size)}});
  }
  const std::span<const uint8_t> read = picture.first(std::min(picture.size(), pictureBytes));
  bool ended = false;
  const std::vector<story::PictureItem> items = story::splitPicture(read);
  if (!items.empty() && items.front().kind == story::ItemKind::skip) {
    const size_t skipped = items.front().size;
    faults.push_back({Fault::bytesBeforeFirstCommand,
                      0,
                      {number(skipped) + (skipped == 1 ? " byte" : " bytes")}});
  }
  for (const story::PictureItem& item : items) {
    if (item.is(picture::command::end)) ended = true;
    if (item.kind != story::ItemKind::command) continue;
    const std::span<const uint8_t> operands = read.subspan(item.offset + 1, item.size - 1);
    for (const story::GroupOutside& outside :
         story::groupsOutsidePictureArea(item.command->byte, operands)) {
      faults.push_back(
          {Fault::groupOutsidePictureArea, item.offset + 1 + outside.offset, {outside.group}});
    }
    if (!item.is(picture::command::fill)) continue;
    const uint8_t colour = operands[0];
    if (colour >= display::pictureColourCount) {
      faults.push_back({Fault::fillColourAbove15, item.offset + 1, {number(colour)}});
    } else {
      checkFillColour(item.offset + 1, colour, faults);
    }
  }
  checkFillRoom(read, use, faults);
  if (!ended) faults.push_back({Fault::pictureNoEnd, std::nullopt, {}});
  return faults;
}

}  // namespace tale::tools
