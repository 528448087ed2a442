// For tests of the images tale writes: a story page whose text line fills all 40 columns and
// whose picture is a frame around the whole picture area, and a check that an image shows
// both edges of that frame and the line's 40th character, whatever the picture shift.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "screen/screen_image.h"
#include "support/temp_folder.h"

namespace tale::testing {

inline void writeWholePageStory(const TempFolder& folder) {
  using namespace std::string_view_literals;
  folder.write("credits", "Whole\0Me\0Third\0"sv);
  folder.write("banner", "\xF5\x10\x10\x20\x20\xFF"sv);
  folder.write("FRAME.PIC", "\xF5\x00\x00\x9F\x87\xFF"sv);  // rectangle 0,0 to 159,135
  folder.write("story", "]FRAME[0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd\r"sv);
}

// Empty when `image`, at any whole scale and with or without the 4:3 correction, shows the
// page of writeWholePageStory whole; else what it lacks.
inline std::string wholePageProblem(const screen::Image& image) {
  constexpr int areaWidth = 640;
  constexpr int areaHeight = 200;
  if (image.width <= 0 || image.width % areaWidth != 0) {
    return "the image is " + std::to_string(image.width) + " wide";
  }
  int scale = image.width / areaWidth;
  auto at = [&](int gridX, int gridY) {
    const uint8_t* p =
        image.pixel(gridX * scale + scale / 2, (2 * gridY + 1) * image.height / (2 * areaHeight));
    return std::array<uint8_t, 3>{p[0], p[1], p[2]};
  };
  // The frame's sides are pixel columns 0 and 159, four grid dots each; inside it is empty.
  auto inside = at(320, 60);
  for (int gridY = 20; gridY < 120; gridY += 10) {
    if (at(1, gridY) == inside) return "no left edge at row " + std::to_string(gridY);
    if (at(638, gridY) == inside) return "no right edge at row " + std::to_string(gridY);
  }
  // The line's first text row is character row 18; the 40th character's cell is 16 dots wide.
  constexpr int textTop = 18 * 8;
  auto background = at(632, textTop + 12);
  bool drawn = false;
  for (int y = textTop; y < textTop + 8; ++y) {
    for (int x = 624; x < 640; ++x) drawn = drawn || at(x, y) != background;
  }
  if (!drawn) return "no 40th character";
  return {};
}

}  // namespace tale::testing
