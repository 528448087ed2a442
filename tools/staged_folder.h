// An output folder written all at once: the files are made in a hidden staging folder beside
// (or, when the folder exists, inside) the target and moved into place only when every one
// was written, so a run that fails leaves the target as it was.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace tale::tools {

class StagedFolder {
 public:
  enum class Problem { none, notAFolder, cannotWrite };

  // The staging folder for `target`, or none with the reason in `why` and `problem`: the
  // target is a file, or no folder can be made beside it.
  static std::unique_ptr<StagedFolder> open(const std::filesystem::path& target, std::string& why,
                                            Problem& problem);
  ~StagedFolder();  // removes the staging folder and whatever is still in it
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  // Where the files go until commit.
  const std::filesystem::path& path() const { return staging_; }
  // Moves the files into the target (replacing files of the same names); false with the
  // reason in `why`.
  bool commit(std::string& why);

 private:
  StagedFolder(std::filesystem::path target, std::filesystem::path staging, bool targetExists)
      : target_(std::move(target)), staging_(std::move(staging)), targetExists_(targetExists) {}

  std::filesystem::path target_;
  std::filesystem::path staging_;
  bool targetExists_;
};

}  // namespace tale::tools
