// Tells when a folder's files have changed, through inotify: a save, a rename over a file, a
// file made or removed.
#pragma once

#include <filesystem>
#include <memory>

#include "base/result.h"

namespace tale::app {

class SourceWatch {
 public:
  static Result<std::unique_ptr<SourceWatch>> open(const std::filesystem::path& folder);
  ~SourceWatch();
  SourceWatch(const SourceWatch&) = delete;
  SourceWatch& operator=(const SourceWatch&) = delete;

  // Whether anything changed since the last call; never waits.
  bool changed();

 private:
  explicit SourceWatch(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace tale::app
