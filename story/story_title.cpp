#include "story/story_title.h"

#include "reader/reader.h"
#include "screen/cp437.h"

namespace tale::story {

std::string creditsLine(pc::StorySource& story, size_t index) {
  pc::OpenedFile credits = story.open("credits", pc::FileAccess::read);
  if (!credits.file) return {};
  auto bytes = pc::readUpTo(*credits.file, reader::creditsBufferBytes);
  if (!bytes) return {};
  std::span<const uint8_t> rest(*bytes);
  for (size_t i = 0; i < index; ++i) {
    const size_t length = runtime::textLength(rest);
    // A text without its NUL is the last of the credits: no line follows it.
    if (length == rest.size()) return {};
    // The check above keeps length + 1 within the span; a NUL in the last byte leaves it empty.
    rest = rest.subspan(length + 1);
  }
  std::string line = screen::cp437ToUtf8(rest.first(runtime::textLength(rest)));
  line.erase(0, line.find_first_not_of(' '));
  // For a line of blanks alone, already emptied above, npos + 1 wraps to 0, a valid position.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string creditsTitle(pc::StorySource& story) {
  return creditsLine(story, 0);
}

}  // namespace tale::story
