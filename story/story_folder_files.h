// What makes a folder a story folder: at least one of the files the reader opens first. A
// folder with none of them is a wrong folder (the story's sources, a typo's neighbour), and
// the commands that read a story refuse it rather than show an empty story.
#pragma once

#include <string>
#include <string_view>

#include "pc/story_source.h"

namespace tale::story {

// Whether the folder (on disk, in memory, an archive's files) holds credits, banner or story,
// named as the reader matches names.
bool holdsStoryFiles(pc::StorySource& folder);
// The one line for a folder that holds none of them: it names the folder and what a story
// folder holds.
std::string notAStoryFolderMessage(std::string_view folderName);
// The one line for a folder that holds nothing at all.
std::string emptyFolderMessage(std::string_view folderName);

}  // namespace tale::story
