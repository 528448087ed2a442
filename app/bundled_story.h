// The story that comes with tale, carried inside the binary and read straight from the
// binary's own bytes: nothing of it is ever written to disk.
#pragma once

#include <memory>
#include <span>

#include "pc/story_source.h"
#include "story/memory_folder.h"

namespace tale::app {

// The bundled story's files: credits, banner, story and its pictures.
std::span<const story::FileView> bundledStory();

// The bundled story as a story folder for a machine or a tool.
std::shared_ptr<pc::StorySource> bundledStorySource();

}  // namespace tale::app
