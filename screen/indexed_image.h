// An image of few colours as a palette and an index a pixel, packed as a PNG holds them: most
// screens show 16 colours or fewer, and a third to a twenty-fourth of the bytes is that much
// less to filter and compress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "screen/colours.h"
#include "screen/screen_image.h"

namespace tale::screen {

inline constexpr size_t mostPaletteColours = 256;

struct IndexedImage {
  std::vector<Rgb> palette;  // the colours in the order they first appear
  int bitDepth = 8;          // 1, 2, 4 or 8: the fewest bits that number every colour
  size_t rowBytes = 0;
  // rowBytes a row, rows from the top; the leftmost pixel in a byte's high bits, a row's last
  // byte padded with zero bits.
  std::vector<uint8_t> rows;
};

// The image by palette, or nothing when it has more than 256 colours.
std::optional<IndexedImage> indexColours(const Image& image);

}  // namespace tale::screen
