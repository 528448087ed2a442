/*
 * Decides from a path's extension and what stands on disk whether a story is a zip archive or a
 * folder, and names the story by the same test, so that opening and naming agree.
 */
#include "tools/story_open.h"

#include <algorithm>
#include <cctype>

#include "pc/disk_folder.h"
#include "pc/zip_archive_module.h"

namespace tale::tools {

bool hasZipName(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // Taken as unsigned char because std::tolower is undefined for negative values, which a plain
  // char above 0x7F can be.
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
  if (!isArchivePath(path)) return pc::diskFolder(path);
  return pc::readZipArchiveByModule(path, pc::ArchiveLimits{.fileBytes = archiveFileBytes});
}

std::string storyFileName(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path named = std::filesystem::absolute(path, ec).lexically_normal();
  // A trailing slash leaves an empty last part: "stories/moss/" has no filename, so its parent
  // "stories/moss" gives the name.
  if (!named.has_filename()) named = named.parent_path();
  if (isArchivePath(path)) return named.stem().string();
  return named.filename().string();
}

}  // namespace tale::tools
