// The story that comes with tale, carried inside the binary, and a private folder that holds
// it for one run, so that tale reads it wherever the binary lies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace tale::app {

struct BundledFile {
  std::string_view name;
  std::span<const uint8_t> bytes;
};

// The bundled story's files: credits, banner, story and its pictures.
std::span<const BundledFile> bundledStory();

// A fresh folder of the system's temporary area, readable by its owner only, holding the
// bundled story; removed with its files when it goes.
class BundledStoryFolder {
 public:
  BundledStoryFolder();  // throws std::runtime_error when the folder cannot be made
  ~BundledStoryFolder();
  BundledStoryFolder(const BundledStoryFolder&) = delete;
  BundledStoryFolder& operator=(const BundledStoryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tale::app
