#include "tools/story_title.h"

#include <array>

#include "pc/disk_folder.h"
#include "reader/reader.h"
#include "screen/cp437.h"

namespace tale::tools {

std::string creditsLine(pc::StorySource& story, size_t index) {
  pc::OpenedFile credits = story.open("credits", pc::FileAccess::read);
  if (!credits.file) return {};
  auto bytes = pc::readUpTo(*credits.file, reader::creditsBufferBytes);
  if (!bytes) return {};
  std::array<std::span<const uint8_t>, 3> lines;
  reader::splitStrings(*bytes, lines);
  if (index >= lines.size()) return {};
  std::string line = screen::cp437ToUtf8(lines[index]);
  line.erase(0, line.find_first_not_of(' '));
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string creditsTitle(pc::StorySource& story) {
  return creditsLine(story, 0);
}

std::string creditsTitle(const std::filesystem::path& folder) {
  pc::DiskFolder story(folder);
  return creditsTitle(story);
}

}  // namespace tale::tools
