#include "frontend/web/opened_story.h"

#include <algorithm>

#include "frontend/web/page_zip.h"
#include "runtime/buffer_sizes.h"
#include "story/memory_folder.h"
#include "story/story_folder_files.h"

namespace tale::frontend::web {

namespace {

bool atTop(const PageFile& file) {
  return file.path.find('/') == std::string::npos;
}

OpenedReading refused(std::string why) {
  return {nullptr, std::move(why)};
}

// The files at the top of what was given, as far as the reader reads each.
OpenedReading readFolder(Page& page, const OpenedItem& item) {
  if (item.files.empty()) return refused(story::emptyFolderMessage(item.name));
  std::vector<story::FileBytes> files;
  for (size_t i = 0; i < item.files.size(); ++i) {
    const PageFile& file = item.files[i];
    if (!atTop(file) || !story::isReaderFileName(file.path)) continue;
    const auto length =
        static_cast<size_t>(std::min<uint64_t>(file.size, runtime::longestFileRead));
    // A file that cannot be read is left out: the reader takes its fallback for it.
    if (std::optional<std::vector<uint8_t>> bytes = page.readFile(i, 0, length)) {
      files.push_back({file.path, std::move(*bytes)});
    }
  }
  auto folder = std::make_shared<story::MemoryFolder>(std::move(files));
  if (!story::holdsStoryFiles(*folder)) {
    return refused(story::notAStoryFolderMessage(std::string_view(item.name)));
  }
  return {std::move(folder), {}};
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
  return {std::move(*story), {}};
}

}  // namespace tale::frontend::web
