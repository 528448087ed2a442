// What a path is to tale: a shelf of stories, a story folder, a zip archive of a story, not a
// story at all, or something that cannot be read, and why. The reader, the shelf, the check,
// the export, the preview and the build all ask this one question of the paths they are given
// and of those dropped on a window, and give the same answers in the same words.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "pc/story_source.h"
#include "story/archive_story.h"

namespace tale::story {

enum class PathKind {
  shelf,        // a folder of story folders and archives, with none of a story's own files
  storyFolder,  // a folder holding a story's files
  zipArchive,   // a zip archive of a story, read in place
  notAStory,    // nothing there, a file that is no archive, a folder or archive without a story
  unreadable,   // there, but it cannot be read: a damaged archive, a folder without permission
};

struct StoryPath {
  PathKind kind = PathKind::notAStory;
  // The story's files, for a story folder and an archive.
  std::shared_ptr<pc::StorySource> story;
  // One line that names the path and says why it is no story: for a shelf (where one story is
  // wanted), for what is not a story and for what cannot be read.
  std::string why;

  bool isStory() const { return kind == PathKind::storyFolder || kind == PathKind::zipArchive; }
};

StoryPath classifyPath(const std::filesystem::path& path);

// A name ending in ".zip", in any case.
bool hasZipName(const std::filesystem::path& path);

// The name a story goes by when its credits give none: the folder's name, or the archive's
// without ".zip" ("stories/moss/" and "moss.zip" are both "moss").
std::string storyFileName(const std::filesystem::path& path);

}  // namespace tale::story
