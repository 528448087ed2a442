// Which story folder a run reads when none is named, and the story's title for a window.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "pc/story_source.h"

namespace tale::app {

struct StoryFolderChoice {
  std::filesystem::path folder;  // empty for the bundled story
  std::string notice;  // what to tell the user on standard error; empty when a folder was named
  bool bundled = false;
};

// The named folder; else the current folder when it holds a story; else the bundled story.
StoryFolderChoice chooseStoryFolder(const std::optional<std::filesystem::path>& named);

// The credits' first line (within the bytes the reader would read), code page 437 as UTF-8;
// empty when there are no credits.
std::string storyTitle(pc::StorySource& story);

}  // namespace tale::app
