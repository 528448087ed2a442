// An output folder written all at once: the files are made in a hidden staging folder beside
// (or, when the folder exists, inside) the target and moved into place only when every one
// was written and is on disk, so a run that fails leaves the target as it was.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tale::tools {

class StagedFolder {
 public:
  // Why no staging folder could be had: the target is a file (a mistake of the command line),
  // or no folder can be made beside it.
  struct OpenFailure {
    bool targetIsAFile = false;
    std::string message;
  };

  static Result<std::unique_ptr<StagedFolder>, OpenFailure> open(
      const std::filesystem::path& target);
  // Removes the staging folder and whatever is still in it, and, unless committed, the folders
  // made for the target that are empty.
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  // Where the files go until commit.
  const std::filesystem::path& path() const { return staging_; }
  // Writes one file into the staging folder by its descriptor, from any thread.
  Result<void> write(const std::string& name, std::string_view bytes) const;
  // Moves the files into the target, replacing files of the same names.
  Result<void> commit();

 private:
  StagedFolder(std::filesystem::path target, std::filesystem::path staging, int descriptor,
               bool targetExists, std::filesystem::path madeParent)
      : target_(std::move(target)),
        staging_(std::move(staging)),
        descriptor_(descriptor),
        targetExists_(targetExists),
        madeParent_(std::move(madeParent)) {}

  std::filesystem::path target_;
  std::filesystem::path staging_;
  int descriptor_;  // of the staging folder, as made
  bool targetExists_;
  // The outermost of the folders made to hold the target, taken back unless committed.
  std::filesystem::path madeParent_;
  bool committed_ = false;
};

}  // namespace tale::tools
