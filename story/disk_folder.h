// A story folder on disk. Its files are opened relative to a descriptor of the folder taken
// once, and no link is followed out of it: what is checked is what is opened, even while the
// folder's files are swapped under a reading. Links that stay inside keep working.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_descriptor.h"
#include "pc/story_source.h"

namespace tale::story {

// How a name is looked up beneath the folder: by the kernel (openat2) where it can, else by a
// walk of one component at a time; or by the walk alone, so that tests reach it on any kernel.
enum class BeneathLookup { kernelWhereItCan, walkOnly };

class DiskFolder final : public pc::StorySource {
 public:
  // A folder that cannot be opened holds no files; every open fails as for a missing name.
  explicit DiskFolder(const std::filesystem::path& folder,
                      BeneathLookup lookup = BeneathLookup::kernelWhereItCan);

  std::vector<std::string> names() const override;
  pc::OpenedFile open(std::string_view name, pc::FileAccess access) override;
  pc::OpenedFile create(std::string_view name) override;
  bool remove(std::string_view name) override;

 private:
  // A descriptor of `path` beneath the folder, or -1 with errno set (EXDEV when the path or a
  // link on the way leads out of it).
  int openBeneath(const std::string& path, int flags) const;
  int walkBeneath(const std::string& path, int flags) const;
  pc::OpenedFile openFound(std::string name, int flags) const;

  // The folder's absolute paths, as given and with its links resolved: a link inside it may
  // name a file of the folder by an absolute path. Resolving reads every link on the way, so it
  // waits until such a link is met.
  std::vector<std::string> absoluteRoots() const;

  FileDescriptor folder_;
  BeneathLookup lookup_;
  std::string givenRoot_;  // the folder's absolute path as given
};

// The folder on disk as a story source for a machine.
std::shared_ptr<pc::StorySource> diskFolder(const std::filesystem::path& folder);

}  // namespace tale::story
