#include "screen/indexed_image.h"

#include <array>
#include <cstring>

namespace tale::screen {

namespace {

// Colour to index by open addressing in a table twice the palette's size, so it never fills.
class ColourTable {
 public:
  // The colour's index, given it the next one if it is new; nothing once a 257th comes.
  std::optional<uint8_t> indexOf(uint32_t colour, std::vector<Rgb>& palette) {
    size_t slot = (colour * 0x9E3779B1u) >> (32 - slotBits);
    for (;; slot = (slot + 1) & (slots - 1)) {
      if (keys_[slot] == colour + 1) return indices_[slot];
      if (keys_[slot] != 0) continue;
      if (palette.size() == mostPaletteColours) return std::nullopt;
      keys_[slot] = colour + 1;  // 0 marks a free slot; colours fit in 24 bits
      indices_[slot] = static_cast<uint8_t>(palette.size());
      palette.push_back({static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                         static_cast<uint8_t>(colour)});
      return indices_[slot];
    }
  }

 private:
  static constexpr int slotBits = 9;
  static constexpr size_t slots = size_t{1} << slotBits;
  static_assert(slots >= 2 * mostPaletteColours);
  std::array<uint32_t, slots> keys_{};
  std::array<uint8_t, slots> indices_{};
};

// One index a byte, row by row; false at the 257th colour.
bool indexPixels(const Image& image, std::vector<Rgb>& palette, std::vector<uint8_t>& indices) {
  const size_t width = static_cast<size_t>(image.width);
  const size_t rowRgb = 3 * width;
  indices.resize(width * static_cast<size_t>(image.height));
  ColourTable table;
  uint32_t last = 0xFFFFFFFF;  // no colour: the first pixel is always looked up
  uint8_t lastIndex = 0;
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    const uint8_t* rgb = image.rgb.data() + y * rowRgb;
    uint8_t* row = indices.data() + y * width;
    // Scaled and aspect-corrected screens repeat most rows.
    if (y > 0 && std::memcmp(rgb, rgb - rowRgb, rowRgb) == 0) {
      std::memcpy(row, row - width, width);
      continue;
    }
    for (size_t x = 0; x < width; ++x, rgb += 3) {
      const uint32_t colour = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
      if (colour != last) {
        std::optional<uint8_t> index = table.indexOf(colour, palette);
        if (!index) return false;
        last = colour;
        lastIndex = *index;
      }
      row[x] = lastIndex;
    }
  }
  return true;
}

int bitsFor(size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

// One row of indices packed `Bits` to a pixel, the leftmost in the high bits; a last byte that
// is not full is padded with zero bits.
template <int Bits>
void packRow(const uint8_t* from, size_t width, uint8_t* to) {
  constexpr size_t perByte = 8 / Bits;
  size_t x = 0;
  for (; x + perByte <= width; x += perByte) {
    unsigned byte = 0;
    for (size_t k = 0; k < perByte; ++k) byte = byte << Bits | from[x + k];
    *to++ = static_cast<uint8_t>(byte);
  }
  if (x == width) return;
  unsigned byte = 0;
  for (size_t k = 0; k < perByte; ++k) byte = byte << Bits | (x + k < width ? from[x + k] : 0u);
  *to = static_cast<uint8_t>(byte);
}

}  // namespace

std::optional<IndexedImage> indexColours(const Image& image) {
  IndexedImage indexed;
  std::vector<uint8_t> indices;
  if (!indexPixels(image, indexed.palette, indices)) return std::nullopt;
  indexed.bitDepth = bitsFor(indexed.palette.size());
  const size_t width = static_cast<size_t>(image.width);
  if (indexed.bitDepth == 8) {
    indexed.rowBytes = width;
    indexed.rows = std::move(indices);
    return indexed;
  }
  const size_t perByte = 8 / static_cast<size_t>(indexed.bitDepth);
  indexed.rowBytes = (width + perByte - 1) / perByte;
  indexed.rows.resize(indexed.rowBytes * static_cast<size_t>(image.height));
  auto pack = indexed.bitDepth == 1 ? packRow<1> : indexed.bitDepth == 2 ? packRow<2> : packRow<4>;
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    const uint8_t* from = indices.data() + y * width;
    uint8_t* to = indexed.rows.data() + y * indexed.rowBytes;
    if (y > 0 && std::memcmp(from, from - width, width) == 0) {
      std::memcpy(to, to - indexed.rowBytes, indexed.rowBytes);
    } else {
      pack(from, width, to);
    }
  }
  return indexed;
}

}  // namespace tale::screen
