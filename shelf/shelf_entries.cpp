/*
 * Turns candidates into sorted shelf entries, and opens an entry's story again when it is wanted.
 * Both go through shelfStory(), so one test decides what gets on the shelf and what can still be
 * read from it. shelfOf() moves each candidate's opener and gone test into its entry, where
 * openShelfStory() calls them later.
 */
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

// The story that `open` gives, when it is one that the shelf shows: one with a story file to
// read, not only a title. Else why not, in a few words.
Result<std::shared_ptr<pc::StorySource>> shelfStory(const StoryOpener& open) {
  Result<std::shared_ptr<pc::StorySource>> story = open();
  if (!story) return story;
  // An opener can succeed and still give a null pointer, so that is tested before the source is
  // asked for its names.
  if (!*story || !holdsStory(**story)) return Failure{"it holds no story file"};
  return story;
}

}  // namespace

ShelfScan shelfOf(std::vector<ShelfCandidate> candidates, size_t maxEntries) {
  ShelfScan scan;
  // The cut comes before any story is opened, so a candidate that is no story uses up a place:
  // with a limit of 2 and one such among the first two, one entry is left.
  if (candidates.size() > maxEntries) {
    scan.notes.push_back("the shelf shows the first " + decimal(maxEntries) + " of " +
                         decimal(candidates.size()) + " folders and archives");
    candidates.resize(maxEntries);
  }
  for (ShelfCandidate& candidate : candidates) {
    // Each story is let go as soon as its title is read.
    Result<std::shared_ptr<pc::StorySource>> story = shelfStory(candidate.open);
    if (!story) {
      scan.notes.push_back("left off '" + candidate.shown + "': " + story.error().message);
      continue;
    }
    ShelfEntry entry{std::move(candidate.path),    std::move(candidate.name),
                     story::creditsTitle(**story), story::creditsLine(**story, 1),
                     std::move(candidate.open),    std::move(candidate.gone)};
    if (entry.title.empty()) entry.title = entry.name;
    scan.entries.push_back(std::move(entry));
  }
  // Stable, so that titles differing only in case keep the candidates' order.
  std::stable_sort(
      scan.entries.begin(), scan.entries.end(),
      [](const ShelfEntry& a, const ShelfEntry& b) { return folded(a.title) < folded(b.title); });
  return scan;
}

Result<std::shared_ptr<pc::StorySource>> openShelfStory(const ShelfEntry& entry) {
  const std::string shown = "'" + entry.path.filename().string() + "'";
  // Asked before opening, so that a missing story gets its own message.
  if (entry.gone && entry.gone()) {
    return Failure{shown + " is gone from the shelf: it was moved or deleted"};
  }
  Result<std::shared_ptr<pc::StorySource>> story =
      entry.open ? shelfStory(entry.open) : Failure{"it holds no story file"};
  if (!story) return Failure{shown + " can no longer be read: " + story.error().message};
  return story;
}

}  // namespace tale::shelf
