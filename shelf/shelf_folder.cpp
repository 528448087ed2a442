// The shelf of a folder on disk: its story folders and zip archives, in the order of their names.
#include <algorithm>

#include "shelf/shelf_entries.h"
#include "story/story_path.h"

namespace tale::shelf {

namespace fs = std::filesystem;

StoryOpener storyOnDisk(const fs::path& path) {
  return [path]() -> Result<std::shared_ptr<pc::StorySource>> {
    story::StoryPath candidate = story::classifyPath(path);
    if (candidate.kind == story::PathKind::unreadable) return Failure{candidate.why};
    return std::move(candidate.story);
  };
}

std::function<bool()> goneFromDisk(const fs::path& path) {
  return [path] {
    std::error_code ec;
    return !fs::exists(fs::symlink_status(path, ec));
  };
}

ShelfScan scanShelf(const fs::path& folder, size_t maxEntries) {
  std::vector<fs::path> paths;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) || story::hasZipName(it->path())) paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<ShelfCandidate> candidates;
  candidates.reserve(paths.size());
  for (const fs::path& path : paths) {
    candidates.push_back({path.filename().string(), story::storyFileName(path), path,
                          storyOnDisk(path), goneFromDisk(path)});
  }
  return shelfOf(std::move(candidates), maxEntries);
  // The analyzer loses track of the openers' captures inside std::function, which frees them.
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)

}  // namespace tale::shelf
