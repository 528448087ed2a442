// Tells when a folder's files have changed, through inotify: a save, a rename over a file, a
// file made or removed.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "base/file_descriptor.h"
#include "base/result.h"

namespace tale::app {

class SourceWatch {
 public:
  static Result<std::unique_ptr<SourceWatch>> open(const std::filesystem::path& folder);

  // Whether anything changed since the last call; never waits.
  bool changed();
  // Waits up to `limit` for a change, leaving it for changed() to take.
  void wait(std::chrono::milliseconds limit);
  // Returns once no change has come for `quiet`, taking the changes meanwhile.
  void settle(std::chrono::milliseconds quiet);

 private:
  explicit SourceWatch(FileDescriptor fd) : fd_(std::move(fd)) {}
  FileDescriptor fd_;
};

}  // namespace tale::app
