#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/bundled_story.h"

namespace tale::app {

BundledStoryFolder::BundledStoryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tale-story-XXXXXX").string();
  // mkdtemp makes the folder with a name no one else has, for its owner only.
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a folder for the bundled story");
  path_ = pattern;
  for (const BundledFile& file : bundledStory()) {
    std::ofstream out(path_ / std::string(file.name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    if (!out) {
      std::error_code ec;
      std::filesystem::remove_all(path_, ec);  // the destructor will not run
      throw std::runtime_error("cannot write the bundled story into " + path_.string());
    }
  }
}

BundledStoryFolder::~BundledStoryFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tale::app
