#include "screen/indexed_image.h"

#include <array>
#include <cstring>
#include <optional>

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

// Looks up every colour of the image, row by row, and with `Write` puts one index a byte in
// row y at `to + y * stride`; false at the 257th colour.
template <bool Write>
bool indexPixels(const Image& image, ColourTable& table, std::vector<Rgb>& palette, uint8_t* to,
                 size_t stride) {
  const size_t width = static_cast<size_t>(image.width);
  const size_t rowRgb = 3 * width;
  uint32_t last = 0xFFFFFFFF;  // no colour: the first pixel is always looked up
  uint8_t lastIndex = 0;
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    const uint8_t* rgb = image.rgb.data() + y * rowRgb;
    uint8_t* row = Write ? to + y * stride : nullptr;
    // Scaled and aspect-corrected screens repeat most rows.
    if (y > 0 && std::memcmp(rgb, rgb - rowRgb, rowRgb) == 0) {
      if constexpr (Write) std::memcpy(row, row - stride, width);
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
      if constexpr (Write) row[x] = lastIndex;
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

// Only the palette: an image of more colours (the composite monitor's fringes) costs no memory
// for its indices.
bool paletteOf(const Image& image, IndexedImage& indexed) {
  indexed.palette.clear();
  ColourTable table;
  if (!indexPixels<false>(image, table, indexed.palette, nullptr, 0)) return false;
  indexed.bitDepth = bitsFor(indexed.palette.size());
  const size_t perByte = 8 / static_cast<size_t>(indexed.bitDepth);
  indexed.rowBytes = (static_cast<size_t>(image.width) + perByte - 1) / perByte;
  return true;
}

void writeIndexedRows(const Image& image, const IndexedImage& indexed, uint8_t* to, size_t stride,
                      std::vector<uint8_t>& indices) {
  // The colours take the indices they had, in the palette's order.
  ColourTable table;
  std::vector<Rgb> palette;
  for (const Rgb& colour : indexed.palette) {
    table.indexOf(uint32_t{colour.r} << 16 | uint32_t{colour.g} << 8 | colour.b, palette);
  }
  if (indexed.bitDepth == 8) {
    indexPixels<true>(image, table, palette, to, stride);
    return;
  }
  const size_t width = static_cast<size_t>(image.width);
  indices.resize(width * static_cast<size_t>(image.height));
  indexPixels<true>(image, table, palette, indices.data(), width);
  auto pack = indexed.bitDepth == 1 ? packRow<1> : indexed.bitDepth == 2 ? packRow<2> : packRow<4>;
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    const uint8_t* from = indices.data() + y * width;
    uint8_t* row = to + y * stride;
    if (y > 0 && std::memcmp(from, from - width, width) == 0) {
      std::memcpy(row, row - stride, indexed.rowBytes);
    } else {
      pack(from, width, row);
    }
  }
}

}  // namespace tale::screen
