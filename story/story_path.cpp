#include "story/story_path.h"

#include <system_error>

#include "base/system_words.h"
#include "story/archive_module.h"
#include "story/disk_folder.h"
#include "story/story_folder_files.h"

namespace tale::story {

namespace fs = std::filesystem;

namespace {

StoryPath notAStory(std::string why) {
  return {PathKind::notAStory, nullptr, std::move(why)};
}

StoryPath unreadable(std::string why) {
  return {PathKind::unreadable, nullptr, std::move(why)};
}

// A folder that holds a folder or an archive to choose from (and no story file of its own).
bool holdsStoriesToChoose(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) || hasZipName(it->path())) return true;
  }
  return false;
}

StoryPath classifyFolder(const fs::path& folder) {
  const std::string shown = folder.string();
  // A folder whose names cannot be listed is there but unreadable, not an empty story.
  std::error_code ec;
  fs::directory_iterator listing(folder, ec);
  if (ec) return unreadable("cannot read '" + shown + "': " + systemWords(ec));
  // Any of a story's files makes the folder a story, whatever else it holds (its pictures'
  // drafts, a dump of its screens): it is read as the story it is, with the fallbacks for the
  // files it lacks.
  std::shared_ptr<pc::StorySource> files = diskFolder(folder);
  if (holdsStoryFiles(*files)) return {PathKind::storyFolder, std::move(files), {}};
  if (holdsStoriesToChoose(folder)) {
    return {PathKind::shelf, nullptr,
            "'" + shown + "' is a shelf of stories, not a story folder: name one of its stories"};
  }
  return notAStory(notAStoryFolderMessage(shown));
}

StoryPath classifyArchive(const fs::path& file) {
  Result<std::shared_ptr<pc::StorySource>> archive =
      readZipArchiveByModule(file, ArchiveLimits{.fileBytes = archiveFileBytes});
  if (!archive) return unreadable(archive.error().message);
  if (!holdsStoryFiles(**archive)) return notAStory(notAStoryFolderMessage(file.string()));
  return {PathKind::zipArchive, std::move(*archive), {}};
}

}  // namespace

StoryPath classifyPath(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  const std::string shown = path.string();
  if (status.type() == fs::file_type::not_found) {
    return notAStory("cannot read '" + shown + "': no such folder or zip archive");
  }
  // What cannot even be looked at (no permission on the way) is there but unreadable.
  if (ec) return unreadable("cannot read '" + shown + "': " + systemWords(ec));
  if (fs::is_directory(status)) return classifyFolder(path);
  if (hasZipName(path)) return classifyArchive(path);
  return notAStory("'" + shown + "' is not a folder or a zip archive");
}

bool hasZipName(const fs::path& path) {
  return isZipName(path.filename().string());
}

std::string storyFileName(const fs::path& path) {
  std::error_code ec;
  fs::path named = fs::absolute(path, ec).lexically_normal();
  if (!named.has_filename()) named = named.parent_path();
  const auto status = fs::status(path, ec);
  if (hasZipName(path) && fs::exists(status) && !fs::is_directory(status)) {
    return named.stem().string();
  }
  return named.filename().string();
}

}  // namespace tale::story
