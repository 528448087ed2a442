// The page's whole life: it reads the story it was given (the bundled one unless a folder, an
// archive or a shelf is opened), on the machine chosen, and begins again when the reader chooses
// another machine or story, or presses a key after the story ended; a shelf's story goes back
// to its shelf with ESC at its end. A folder opened that is no story is refused
// with a message, and the reading goes on where it was. It returns when the page goes away.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "frontend/web/page.h"
#include "pc/story_source.h"

namespace tale::frontend::web {

inline constexpr std::string_view storyEndedMessage =
    "The story has ended. Press a key to read it again.";
inline constexpr std::string_view storyEndedOnShelfMessage =
    "The story has ended. Press ESC for the shelf, or another key to read it again.";
// What the live region says once the reading has ended and the screen shows nothing more.
inline constexpr std::string_view readingEndedText = "The reading has ended.";

void readStories(Page& page, std::shared_ptr<pc::StorySource> firstStory);

}  // namespace tale::frontend::web
