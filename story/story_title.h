// The story's title as the title screen shows it: the credits' first line, for the tools that
// name a story (the export's page title) and the window's title.
#pragma once

#include <string>

#include "pc/story_source.h"

namespace tale::story {

// The credits' first line within the 60 bytes the reader reads, code page 437 as UTF-8, the
// blanks around it cut; empty when there are no credits.
std::string creditsTitle(pc::StorySource& story);
// The credits' line of that index (0 the title, 1 the author) in the same way; empty when the
// credits end before it.
std::string creditsLine(pc::StorySource& story, size_t index);

}  // namespace tale::story
