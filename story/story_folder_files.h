// What makes a folder a story folder: at least one of the files the reader opens first. A
// folder with none of them is a wrong folder (the story's sources, a typo's neighbour), and
// the commands that read a story refuse it rather than show an empty story.
#pragma once

#include <string>
#include <string_view>

#include "pc/story_source.h"

namespace tale::story {

// Whether a file of that name is one the reader opens: credits, banner, story or a NAME.PIC
// picture, in any letter case, and printable ASCII (no story's marker names another).
bool isReaderFileName(std::string_view name);
// A name ending in ".zip", in any case: an archive, where a story is looked for.
bool isZipName(std::string_view name);
// Whether the folder (on disk, in memory, an archive's files) holds credits, banner or story,
// named as the reader matches names.
bool holdsStoryFiles(pc::StorySource& folder);
// The one line for a folder that holds none of them: it names the folder and what a story
// folder holds.
std::string notAStoryFolderMessage(std::string_view folderName);
// The one line for a folder that holds nothing at all.
std::string emptyFolderMessage(std::string_view folderName);

}  // namespace tale::story
