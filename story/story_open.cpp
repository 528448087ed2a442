/*
 * Decides whether a path is an archive or a folder, opens the story accordingly and derives its
 * name. Opening and naming both ask isArchivePath, so a folder called "moss.zip" is opened as a
 * folder and keeps its full name.
 */
#include "story/story_open.h"

#include <algorithm>
#include <cctype>

#include "story/archive_module.h"
#include "story/disk_folder.h"

namespace tale::story {

bool hasZipName(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".zip";
}

bool isArchivePath(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return hasZipName(path) && !ec && std::filesystem::exists(status) &&
         !std::filesystem::is_directory(status);
}

Result<std::shared_ptr<pc::StorySource>> openStory(const std::filesystem::path& path) {
  if (!isArchivePath(path)) return story::diskFolder(path);
  return story::readZipArchiveByModule(path, story::ArchiveLimits{.fileBytes = archiveFileBytes});
}

std::string storyFileName(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path named = std::filesystem::absolute(path, ec).lexically_normal();
  // A trailing slash leaves the last part empty, so "stories/moss/" steps up to "stories/moss"
  // before the name is taken.
  if (!named.has_filename()) named = named.parent_path();
  if (isArchivePath(path)) return named.stem().string();
  return named.filename().string();
}

}  // namespace tale::story
