#include "tools/story_title.h"

#include "pc/disk_folder.h"
#include "reader/reader.h"
#include "screen/cp437.h"

namespace tale::tools {

std::string creditsTitle(pc::StorySource& story) {
  pc::OpenedFile credits = story.open("credits", pc::FileAccess::read);
  if (!credits.file) return {};
  auto bytes = pc::readUpTo(*credits.file, reader::creditsBufferBytes);
  if (!bytes) return {};
  std::string title = screen::cp437ToUtf8(std::span(*bytes).first(runtime::textLength(*bytes)));
  title.erase(0, title.find_first_not_of(' '));
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

std::string creditsTitle(const std::filesystem::path& folder) {
  pc::DiskFolder story(folder);
  return creditsTitle(story);
}

}  // namespace tale::tools
