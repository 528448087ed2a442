// The ellipse's point list: 32 points on the outline, from a 16-entry sine table and 8-bit
// arithmetic. Kept apart from the drawing so that the figure can be checked point by point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tale::picture {

struct Point {
  uint8_t x = 0;
  uint8_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// 256 x sin(k x pi / 16), rounded down, with 255 for 256 at k 8. Entries 0 to 7 serve as the
// sine and 8 to 15 as the cosine of k x pi / 16 for k 0 to 7.
inline constexpr std::array<uint16_t, 16> sineTable = {0,   49,  97,  142, 181, 212, 236, 251,
                                                       255, 251, 236, 212, 181, 142, 97,  49};

inline constexpr size_t ellipsePointCount = 32;
using EllipsePoints = std::array<Point, ellipsePointCount>;

// From the right end through the bottom to the left end, then over the top back to the right
// end; the last point repeats the first. Only the low 8 bits of each argument count.
constexpr EllipsePoints ellipsePoints(uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry) {
  const auto cx8 = static_cast<uint8_t>(cx);
  const auto cy8 = static_cast<uint8_t>(cy);
  const auto rx8 = static_cast<uint8_t>(rx);
  const auto ry8 = static_cast<uint8_t>(ry);
  EllipsePoints p{};
  for (size_t k = 0; k < 8; ++k) {
    // A byte by byte product, of which the high byte is the offset: so the widest offset is
    // rx - 1, never rx.
    const auto ox = static_cast<uint8_t>((sineTable[8 + k] * rx8) >> 8);
    const auto oy = static_cast<uint8_t>((sineTable[k] * ry8) >> 8);
    // Points wrap at 256, as the bytes that hold them do.
    const auto right = static_cast<uint8_t>(cx8 + ox);
    const auto left = static_cast<uint8_t>(cx8 - ox);
    const auto lower = static_cast<uint8_t>(cy8 + oy);
    const auto upper = static_cast<uint8_t>(cy8 - oy);
    p[k] = {right, lower};
    p[15 - k] = {left, lower};
    p[16 + k] = {left, upper};
    p[31 - k] = {right, upper};
  }
  return p;
}

}  // namespace tale::picture
