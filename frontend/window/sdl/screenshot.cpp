/*
 * Names a screenshot after the local second and writes it as a PNG under the first such name not
 * yet in the folder.
 */
#include "frontend/window/sdl/screenshot.h"

#include <array>

#include "story/file_io.h"

namespace tale::frontend {

std::string screenshotFileName(const std::tm& time) {
  std::array<char, 32> name{};
  std::strftime(name.data(), name.size(), "tale-%Y%m%d-%H%M%S.png", &time);
  return name.data();
}

Result<std::string> writeScreenshot(const screen::Image& image, std::string_view text,
                                    const std::filesystem::path& folder) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string name = screenshotFileName(local);
  // Drops the four characters of ".png". Each try appends to this stem, not to the last name, so a
  // third shot ends in "-3.png", not "-2-3.png".
  std::string stem = name.substr(0, name.size() - 4);
  for (int n = 2; std::filesystem::exists(folder / name); ++n) {
    name = stem + "-" + std::to_string(n) + ".png";
  }
  if (Result<void> written = story::writePngFile(folder / name, image, text); !written) {
    return written.error();
  }
  return name;
}

}  // namespace tale::frontend
