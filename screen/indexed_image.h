// An image of few colours as a palette and an index a pixel, packed as a PNG holds them: most
// screens show 16 colours or fewer, and a third to a twenty-fourth of the bytes is that much
// less to filter and compress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "screen/colours.h"
#include "screen/screen_image.h"

namespace tale::screen {

inline constexpr size_t mostPaletteColours = 256;

struct IndexedImage {
  std::vector<Rgb> palette;  // the colours in the order they first appear
  int bitDepth = 8;          // 1, 2, 4 or 8: the fewest bits that number every colour
  // A row's bytes: the leftmost pixel in a byte's high bits, the last byte padded with zero
  // bits.
  size_t rowBytes = 0;
};

// The palette of the image into `indexed`, reusing its storage; false when the image has more
// than 256 colours.
bool paletteOf(const Image& image, IndexedImage& indexed);

// The image's rows by the palette that paletteOf found, row y at `to + y * stride`; `indices`
// is storage for one index a pixel, which rows of fewer bits are packed from.
void writeIndexedRows(const Image& image, const IndexedImage& indexed, uint8_t* to, size_t stride,
                      std::vector<uint8_t>& indices);

}  // namespace tale::screen
