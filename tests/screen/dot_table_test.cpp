#include "screen/dot_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "screen/colours.h"

namespace tale::screen {
namespace {

struct LayoutCase {
  ByteLayout layout;
  int bits;   // a pixel's
  int width;  // a pixel's dots
};
constexpr LayoutCase layouts[] = {
    {ByteLayout::nibbles4, 4, 4}, {ByteLayout::crumbs2, 2, 2}, {ByteLayout::nibbles2, 4, 2}};

// Sixteen colours that differ in every component, so that a component taken from the wrong
// place or the wrong colour shows.
std::array<Rgb, 16> distinctColours() {
  std::array<Rgb, 16> colours{};
  for (unsigned v = 0; v < colours.size(); ++v)
    colours[v] = {static_cast<uint8_t>(v * 16 + 1), static_cast<uint8_t>(v * 16 + 5),
                  static_cast<uint8_t>(v * 16 + 9)};
  return colours;
}

// The row dot by dot: dot d of the bytes at column left + d, when inside the row.
std::vector<uint8_t> plainRow(const LayoutCase& c, const std::array<Rgb, 16>& colours,
                              const std::vector<uint8_t>& bytes, int left, int width,
                              uint8_t background) {
  std::vector<uint8_t> row(3 * static_cast<size_t>(width), background);
  const int pixels = 8 / c.bits;
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int p = 0; p < pixels; ++p) {
      const unsigned value = (bytes[i] >> (8 - c.bits * (p + 1))) & ((1u << c.bits) - 1);
      for (int k = 0; k < c.width; ++k) {
        const int x = left + (static_cast<int>(i) * pixels + p) * c.width + k;
        if (x < 0 || x >= width) continue;
        row[3 * static_cast<size_t>(x)] = colours[value].r;
        row[3 * static_cast<size_t>(x) + 1] = colours[value].g;
        row[3 * static_cast<size_t>(x) + 2] = colours[value].b;
      }
    }
  }
  return row;
}

// Every method this machine has makes the row that the dots give one by one, for rows that
// start anywhere, cut the bytes at either edge or hold them whole, leaving the rest as it was.
TEST(DotTable, EveryMethodMakesTheRowOfThePlainDots) {
  std::mt19937 random(28);
  const std::array<Rgb, 16> colours = distinctColours();
  for (const LayoutCase& c : layouts) {
    for (RowMethod method : {RowMethod::words, RowMethod::sse2, RowMethod::vbmi}) {
      if (!DotTable::canUse(method)) continue;
      DotTable table;
      table.useMethod(method);
      table.build(c.layout, colours);
      ASSERT_EQ(table.dotsPerByte(), 8 / c.bits * c.width);
      for (int count : {1, 7, 16, 17, 80, 160}) {
        std::vector<uint8_t> bytes(static_cast<size_t>(count));
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        const int dots = count * table.dotsPerByte();
        for (int left : {0, -3, -64, 5, 64, dots / 2, -dots - 1}) {
          for (int width : {dots, dots + 128, dots / 3 + 1, 1}) {
            std::vector<uint8_t> row(3 * static_cast<size_t>(width), 0xEE);
            table.expandRow(bytes.data(), count, left, row.data(), width);
            ASSERT_EQ(row, plainRow(c, colours, bytes, left, width, 0xEE))
                << "layout " << static_cast<int>(c.layout) << " method " << static_cast<int>(method)
                << " count " << count << " left " << left << " width " << width;
          }
        }
      }
    }
  }
}

// A table built again for other colours or another layout shows them, not the old ones.
TEST(DotTable, FollowsNewColoursAndLayouts) {
  DotTable table;
  std::array<Rgb, 16> colours = distinctColours();
  const std::vector<uint8_t> bytes(16, 0x1B);
  std::vector<uint8_t> row(3 * 128);
  for (const LayoutCase& c : layouts) {
    for (int round = 0; round < 2; ++round) {
      colours[1].g = static_cast<uint8_t>(colours[1].g + 1);
      table.build(c.layout, colours);
      std::fill(row.begin(), row.end(), 0);
      table.expandRow(bytes.data(), 16, 0, row.data(), 128);
      ASSERT_EQ(row, plainRow(c, colours, bytes, 0, 128, 0)) << static_cast<int>(c.layout);
    }
  }
}

}  // namespace
}  // namespace tale::screen
