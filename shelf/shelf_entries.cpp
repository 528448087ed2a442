#include "shelf/shelf_entries.h"

#include <algorithm>
#include <cctype>

#include "story/story_path.h"
#include "story/story_title.h"

namespace tale::shelf {

namespace fs = std::filesystem;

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

// The story at `path`, when it is one that the shelf shows: one with a story file to read, not
// only a title. Else why not, in a few words.
Result<std::shared_ptr<pc::StorySource>> shelfStoryAt(const fs::path& path) {
  story::StoryPath candidate = story::classifyPath(path);
  if (candidate.kind == story::PathKind::unreadable) return Failure{candidate.why};
  if (!candidate.isStory() || !holdsStory(*candidate.story)) {
    return Failure{"it holds no story file"};
  }
  return std::move(candidate.story);
}

}  // namespace

ShelfScan scanShelf(const fs::path& folder, size_t maxEntries) {
  ShelfScan scan;
  std::vector<fs::path> candidates;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) || story::hasZipName(it->path())) candidates.push_back(it->path());
  }
  std::sort(candidates.begin(), candidates.end());
  if (candidates.size() > maxEntries) {
    scan.notes.push_back("the shelf shows the first " + std::to_string(maxEntries) + " of " +
                         std::to_string(candidates.size()) + " folders and archives");
    candidates.resize(maxEntries);
  }
  for (const fs::path& path : candidates) {
    // Each story is let go as soon as its title is read.
    Result<std::shared_ptr<pc::StorySource>> story = shelfStoryAt(path);
    if (!story) {
      scan.notes.push_back("left off '" + path.filename().string() + "': " + story.error().message);
      continue;
    }
    ShelfEntry entry{path, story::storyFileName(path), story::creditsTitle(**story),
                     story::creditsLine(**story, 1)};
    if (entry.title.empty()) entry.title = entry.name;
    scan.entries.push_back(std::move(entry));
  }
  std::stable_sort(
      scan.entries.begin(), scan.entries.end(),
      [](const ShelfEntry& a, const ShelfEntry& b) { return folded(a.title) < folded(b.title); });
  return scan;
}

Result<std::shared_ptr<pc::StorySource>> openShelfStory(const ShelfEntry& entry) {
  const std::string shown = "'" + entry.path.filename().string() + "'";
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(entry.path, ec))) {
    return Failure{shown + " is gone from the shelf: it was moved or deleted"};
  }
  Result<std::shared_ptr<pc::StorySource>> story = shelfStoryAt(entry.path);
  if (!story) return Failure{shown + " can no longer be read: " + story.error().message};
  return story;
}

}  // namespace tale::shelf
