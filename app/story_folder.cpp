#include "app/story_folder.h"

#include <array>
#include <system_error>

#include "pc/dos_files.h"
#include "screen/cp437.h"

namespace tale::app {

StoryFolderChoice chooseStoryFolder(const std::optional<std::filesystem::path>& named,
                                    const std::filesystem::path& bundled) {
  if (named) return {*named, {}};
  if (pc::DosFiles(".").resolve("story")) {
    return {".", "tale: reading the story in the current folder"};
  }
  std::error_code ec;
  if (std::filesystem::is_directory(bundled, ec)) {
    return {bundled, "tale: no story in the current folder; reading the bundled story"};
  }
  return {".", "tale: no story in the current folder, and the bundled story is not installed"};
}

std::string storyTitle(const std::filesystem::path& folder) {
  pc::DosFiles files(folder);
  int16_t handle = files.open("credits", 0);
  if (handle < 0) return {};
  std::array<uint8_t, 60> credits{};
  int16_t count = files.read(handle, credits);
  files.close(handle);
  if (count <= 0) return {};
  std::span<const uint8_t> bytes(credits.data(), static_cast<size_t>(count));
  size_t length = 0;
  while (length < bytes.size() && bytes[length] != 0) ++length;
  std::string title = screen::cp437ToUtf8(bytes.first(length));
  // Blanks around the title are layout, not part of it.
  title.erase(0, title.find_first_not_of(' '));
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

}  // namespace tale::app
