#include "tools/story_open.h"

#include <algorithm>
#include <cctype>

#include "pc/disk_folder.h"
#include "pc/zip_archive.h"

namespace tale::tools {

bool isArchivePath(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

Result<std::shared_ptr<pc::StorySource>> openStory(const std::filesystem::path& path) {
  if (!isArchivePath(path)) return pc::diskFolder(path);
  return pc::readZipArchive(path, pc::ArchiveLimits{.fileBytes = archiveFileBytes});
}

std::string storyFileName(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path named = std::filesystem::absolute(path, ec).lexically_normal();
  if (!named.has_filename()) named = named.parent_path();
  std::string name = named.filename().string();
  if (isArchivePath(path) && name.size() > 4) {
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".zip") name.resize(name.size() - 4);
  }
  return name;
}

}  // namespace tale::tools
