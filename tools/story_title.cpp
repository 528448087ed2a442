#include "tools/story_title.h"

#include <array>
#include <span>

#include "pc/dos_files.h"
#include "runtime/buffer_sizes.h"
#include "runtime/services.h"
#include "screen/cp437.h"

namespace tale::tools {

std::string creditsTitle(const std::filesystem::path& folder) {
  // Through the DOS file service, so the name is matched as the reader matches it.
  pc::DosFiles files(folder);
  int16_t handle = files.open("credits", 0);
  if (handle < 0) return {};
  std::array<uint8_t, runtime::creditsBufferBytes> credits{};
  int16_t count = files.read(handle, credits);
  files.close(handle);
  if (count <= 0) return {};
  std::span<const uint8_t> bytes(credits.data(), static_cast<size_t>(count));
  std::string title = screen::cp437ToUtf8(bytes.first(runtime::textLength(bytes)));
  title.erase(0, title.find_first_not_of(' '));
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

}  // namespace tale::tools
