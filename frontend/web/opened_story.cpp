#include "frontend/web/opened_story.h"

#include <algorithm>
#include <map>

#include "frontend/web/page_zip.h"
#include "runtime/buffer_sizes.h"
#include "story/memory_folder.h"
#include "story/story_folder_files.h"

namespace tale::frontend::web {

namespace {

OpenedReading refused(std::string why) {
  return {nullptr, std::nullopt, std::move(why)};
}

// The reader's files directly in the folder `prefix` names ("" for the top, else "NAME/"), as
// far as the reader reads each. A file that cannot be read is left out: the reader takes its
// fallback for it.
std::shared_ptr<story::MemoryFolder> readerFiles(Page& page, const OpenedItem& item,
                                                 std::string_view prefix) {
  std::vector<story::FileBytes> files;
  for (size_t i = 0; i < item.files.size(); ++i) {
    const PageFile& file = item.files[i];
    if (!file.path.starts_with(prefix)) continue;
    const std::string_view name = std::string_view(file.path).substr(prefix.size());
    if (name.find('/') != std::string_view::npos || !story::isReaderFileName(name)) continue;
    const auto length =
        static_cast<size_t>(std::min<uint64_t>(file.size, runtime::longestFileRead));
    if (std::optional<std::vector<uint8_t>> bytes = page.readFile(i, 0, length)) {
      files.push_back({std::string(name), std::move(*bytes)});
    }
  }
  return std::make_shared<story::MemoryFolder>(std::move(files));
}

// The folders and the zip archives directly in what was given, as a shelf's candidates, in the
// order of their names.
std::vector<shelf::ShelfCandidate> shelfCandidates(Page& page, const OpenedItem& item) {
  // The entries open their stories again when read, long after this item is gone.
  auto kept = std::make_shared<const OpenedItem>(item);
  std::map<std::string, shelf::ShelfCandidate> found;
  for (size_t i = 0; i < item.files.size(); ++i) {
    const PageFile& file = item.files[i];
    if (const size_t slash = file.path.find('/'); slash != std::string::npos) {
      const std::string folder = file.path.substr(0, slash);
      auto open = [&page, kept, folder]() -> Result<std::shared_ptr<pc::StorySource>> {
        return std::shared_ptr<pc::StorySource>(readerFiles(page, *kept, folder + "/"));
      };
      found.try_emplace(folder, shelf::ShelfCandidate{folder, folder, folder, open, {}});
    } else if (story::isZipName(file.path)) {
      const std::string name = file.path.substr(0, file.path.size() - 4);
      auto open = [&page, i, size = file.size, shown = file.path] {
        return readPageZip(page, i, size, shown);
      };
      found.try_emplace(file.path, shelf::ShelfCandidate{file.path, name, file.path, open, {}});
    }
  }
  std::vector<shelf::ShelfCandidate> candidates;
  candidates.reserve(found.size());
  for (auto& entry : found) candidates.push_back(std::move(entry.second));
  return candidates;
}

// Whatever was left off the shelf, in one line.
std::string leftOff(const shelf::ShelfScan& scan) {
  std::string line;
  for (const std::string& note : scan.notes) line += (line.empty() ? "" : "; ") + note;
  return line;
}

// A folder's own story, else its shelf: any of a story's files makes it a story, whatever else
// it holds.
OpenedReading readFolder(Page& page, const OpenedItem& item) {
  if (item.files.empty()) return refused(story::emptyFolderMessage(item.name));
  std::shared_ptr<story::MemoryFolder> folder = readerFiles(page, item, "");
  if (story::holdsStoryFiles(*folder)) return {std::move(folder), std::nullopt, {}};
  if (item.folder) {
    shelf::ShelfScan scan = shelf::shelfOf(shelfCandidates(page, item));
    if (!scan.entries.empty()) {
      std::string notes = leftOff(scan);
      return {nullptr, std::move(scan), std::move(notes)};
    }
  }
  return refused(story::notAStoryFolderMessage(std::string_view(item.name)));
}

}  // namespace

OpenedReading readOpened(Page& page, const OpenedItem& item) {
  const bool oneZip =
      !item.folder && item.files.size() == 1 && story::isZipName(item.files.front().path);
  if (!oneZip) return readFolder(page, item);
  Result<std::shared_ptr<pc::StorySource>> story =
      readPageZip(page, 0, item.files.front().size, item.name);
  if (!story) return refused(story.error().message);
  if (!story::holdsStoryFiles(**story)) {
    return refused(story::notAStoryFolderMessage(std::string_view(item.name)));
  }
  return {std::move(*story), std::nullopt, {}};
}

}  // namespace tale::frontend::web
