// An output folder written all at once: the files are made in a hidden staging folder and put in
// place only when every one was written and is on disk, so a run that fails, or that a signal
// ends, leaves the target as it was.
//
// A new folder is the staging folder renamed. An output that is its folder as a whole (an
// export, a build: it carries its marker file) replaces an earlier one of its kind by swapping
// the two folders in one step, and then removes the earlier one. Files that join what a folder
// holds already (a story's source), and the first output into an empty folder, are moved in one
// at a time, the marker first; so they are where one step cannot swap folders (a FAT drive,
// a folder that is a mount point): a kill in that moment leaves some files new and some as they
// were, and a folder with the marker, which the next output of its kind replaces whole.
//
// A staging folder is named after the process that made it and locked while it works; one whose
// process is gone (killed) is removed by the next run that writes there.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "story/output_folders.h"

namespace tale::tools {

// The file by which an output that owns its folder knows it for its own, and what it says.
struct FolderMarker {
  std::string_view name;  // ".tale-export"
  std::string_view text;
};

class StagedFolder {
 public:
  // Why no staging folder could be had: the target is a file (a mistake of the command line),
  // or no folder can be made beside it.
  struct OpenFailure {
    bool targetIsAFile = false;
    std::string message;
  };

  // With `marker`, the output is its folder whole and carries the marker; without one its
  // files join the folder's others.
  static Result<std::unique_ptr<StagedFolder>, OpenFailure> open(
      const std::filesystem::path& target, const FolderMarker* marker = nullptr);
  // Removes the staging folder and whatever is still in it (after a swap, the earlier output),
  // and, unless committed, the folders made for the target that are empty. After a signal
  // came, a detached process does that, so that the run ends without waiting for the disk.
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  // Where the files go until commit.
  const std::filesystem::path& path() const { return staging_; }
  // Writes one file into the staging folder by its descriptor, from any thread. A signal that
  // came ends the run here (tale::Interrupted).
  Result<void> write(const std::string& name, std::string_view bytes) const;
  // Puts the files in place. A signal that came before ends the run instead, the target as it
  // was.
  Result<void> commit();

  // How the files are put in place.
  enum class Switch {
    rename,  // the target is missing: the staging folder, beside it, becomes it
    swap,    // the target is an earlier output: the staging folder beside it takes its place
    moves,   // the files are moved into the target one by one
  };

 private:
  StagedFolder(std::filesystem::path target, std::filesystem::path staging, int descriptor,
               Switch how, story::MadeFolders made, const FolderMarker* marker)
      : target_(std::move(target)),
        staging_(std::move(staging)),
        descriptor_(descriptor),
        switch_(how),
        made_(std::move(made)),
        marker_(marker) {}

  Result<void> moveFilesIn();
  // Leaves what is left to remove to a detached process; false when none could be had.
  bool removeInBackground();

  std::filesystem::path target_;
  std::filesystem::path staging_;
  int descriptor_;  // of the staging folder, as made, locked while it lives
  Switch switch_;
  // The folders made to hold the target, taken back unless committed.
  story::MadeFolders made_;
  const FolderMarker* marker_;
  bool committed_ = false;
};

}  // namespace tale::tools
