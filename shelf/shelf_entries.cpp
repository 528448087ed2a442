#include "shelf/shelf_entries.h"

#include <algorithm>
#include <cctype>

#include "base/decimal.h"
#include "story/story_title.h"

namespace tale::shelf {

namespace {

bool holdsStory(pc::StorySource& source) {
  const std::vector<std::string> names = source.names();
  return pc::matchName("story", names).has_value();
}

std::string folded(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

ShelfScan shelfOf(std::vector<ShelfCandidate> candidates, size_t maxEntries) {
  ShelfScan scan;
  if (candidates.size() > maxEntries) {
    scan.notes.push_back("the shelf shows the first " + decimal(maxEntries) + " of " +
                         decimal(candidates.size()) + " folders and archives");
    candidates.resize(maxEntries);
  }
  for (ShelfCandidate& candidate : candidates) {
    Result<std::shared_ptr<pc::StorySource>> story = candidate.open();
    if (!story) {
      scan.notes.push_back("left off '" + candidate.shown + "': " + story.error().message);
      continue;
    }
    // An entry of the shelf has a story to read, not only a title.
    if (!*story || !holdsStory(**story)) {
      scan.notes.push_back("left off '" + candidate.shown + "': it holds no story file");
      continue;
    }
    ShelfEntry entry{std::move(candidate.path), std::move(candidate.name),
                     story::creditsTitle(**story), story::creditsLine(**story, 1), *story};
    if (entry.title.empty()) entry.title = entry.name;
    scan.entries.push_back(std::move(entry));
  }
  std::stable_sort(
      scan.entries.begin(), scan.entries.end(),
      [](const ShelfEntry& a, const ShelfEntry& b) { return folded(a.title) < folded(b.title); });
  return scan;
}

}  // namespace tale::shelf
