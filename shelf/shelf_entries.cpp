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
    const std::string shown = path.filename().string();
    const story::StoryPath candidate = story::classifyPath(path);
    if (candidate.kind == story::PathKind::unreadable) {
      scan.notes.push_back("left off '" + shown + "': " + candidate.why);
      continue;
    }
    // An entry of the shelf has a story to read, not only a title.
    if (!candidate.isStory() || !holdsStory(*candidate.story)) {
      scan.notes.push_back("left off '" + shown + "': it holds no story file");
      continue;
    }
    ShelfEntry entry{path, story::storyFileName(path), story::creditsTitle(*candidate.story),
                     story::creditsLine(*candidate.story, 1), candidate.story};
    if (entry.title.empty()) entry.title = entry.name;
    scan.entries.push_back(std::move(entry));
  }
  std::stable_sort(
      scan.entries.begin(), scan.entries.end(),
      [](const ShelfEntry& a, const ShelfEntry& b) { return folded(a.title) < folded(b.title); });
  return scan;
}

}  // namespace tale::shelf
