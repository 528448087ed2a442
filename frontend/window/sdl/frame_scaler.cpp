#include "frontend/window/sdl/frame_scaler.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tale::frontend {

namespace {

// Bilinear weights in 1/256ths, as the usual 8-bit texture filters keep them.
constexpr int weightBits = 8;
constexpr int weightOne = 1 << weightBits;
constexpr int positionBits = 16;

// Where output pixel `i` of `outSize` samples an axis of `inSize` pixels.
struct Sample {
  int first = 0;   // the nearest, or the lower of the two
  int second = 0;  // the upper of the two (smooth only)
  int weight = 0;  // of `second`, in 1/256ths
};

Sample sampleAt(int i, int outSize, int inSize, bool smooth) {
  // The centre of output pixel i, in input pixels: (i + 1/2) * in / out.
  const long long centre = ((2LL * i + 1) * inSize << positionBits) / (2LL * outSize);
  if (!smooth) {
    int nearest = static_cast<int>(centre >> positionBits);
    nearest = std::clamp(nearest, 0, inSize - 1);
    return {nearest, nearest, 0};
  }
  // Between the centres of input pixels: half a pixel back.
  const long long position = centre - (1LL << (positionBits - 1));
  const long long whole = position >> positionBits;  // the floor, also below zero
  const int weight = static_cast<int>((position >> (positionBits - weightBits)) & (weightOne - 1));
  const int lower = static_cast<int>(std::clamp<long long>(whole, 0, inSize - 1));
  const int upper = static_cast<int>(std::clamp<long long>(whole + 1, 0, inSize - 1));
  return {lower, upper, weight};
}

uint32_t pack(const PixelTarget& target, unsigned r, unsigned g, unsigned b) {
  return (r << target.redShift) | (g << target.greenShift) | (b << target.blueShift) | target.fixed;
}

uint32_t* rowOf(const PixelTarget& target, int y) {
  return reinterpret_cast<uint32_t*>(target.pixels + static_cast<ptrdiff_t>(y) * target.pitch);
}

void fill(const PixelTarget& target, int x0, int x1, int y0, int y1, uint32_t value) {
  x0 = std::clamp(x0, 0, target.width);
  x1 = std::clamp(x1, x0, target.width);
  for (int y = std::max(y0, 0); y < std::min(y1, target.height); ++y)
    std::fill(rowOf(target, y) + x0, rowOf(target, y) + x1, value);
}

}  // namespace

screen::RowBand windowRowsShowing(int frameHeight, const PixelRect& place, bool smooth,
                                  screen::RowBand frameRows) {
  if (frameRows.empty() || place.height <= 0 || frameHeight <= 0) return {};
  // The rows that each window row samples rise with it: the band is the first and the last
  // window row that samples a row inside.
  auto touches = [&](int i) {
    Sample s = sampleAt(i, place.height, frameHeight, smooth);
    bool second = smooth && s.weight != 0;
    return (s.first >= frameRows.first && s.first < frameRows.end) ||
           (second && s.second >= frameRows.first && s.second < frameRows.end);
  };
  int first = 0;
  while (first < place.height && !touches(first)) ++first;
  int end = place.height;
  while (end > first && !touches(end - 1)) --end;
  return {place.y + first, place.y + end};
}

void drawScaledRows(const screen::Image& frame, const PixelRect& place, bool smooth,
                    screen::RowBand rows, const PixelTarget& target) {
  if (frame.width <= 0 || frame.height <= 0 || place.width <= 0 || place.height <= 0) return;
  const int x0 = std::max(place.x, 0);
  const int x1 = std::min(place.x + place.width, target.width);
  const int y0 = std::max({rows.first, place.y, 0});
  const int y1 = std::min({rows.end, place.y + place.height, target.height});
  if (x0 >= x1 || y0 >= y1) return;
  std::vector<Sample> columns(static_cast<size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x)
    columns[static_cast<size_t>(x - x0)] = sampleAt(x - place.x, place.width, frame.width, smooth);
  for (int y = y0; y < y1; ++y) {
    const Sample row = sampleAt(y - place.y, place.height, frame.height, smooth);
    const uint8_t* upper = frame.pixel(0, row.first);
    const uint8_t* lower = frame.pixel(0, row.second);
    uint32_t* out = rowOf(target, y) + x0;
    if (!smooth) {
      for (const Sample& c : columns) {
        const uint8_t* p = upper + 3 * static_cast<size_t>(c.first);
        *out++ = pack(target, p[0], p[1], p[2]);
      }
      continue;
    }
    const int wy = row.weight;
    for (const Sample& c : columns) {
      const int wx = c.weight;
      const uint8_t* a = upper + 3 * static_cast<size_t>(c.first);
      const uint8_t* b = upper + 3 * static_cast<size_t>(c.second);
      const uint8_t* d = lower + 3 * static_cast<size_t>(c.first);
      const uint8_t* e = lower + 3 * static_cast<size_t>(c.second);
      unsigned channel[3];
      for (int k = 0; k < 3; ++k) {
        const int top = a[k] * (weightOne - wx) + b[k] * wx;
        const int bottom = d[k] * (weightOne - wx) + e[k] * wx;
        const int both = top * (weightOne - wy) + bottom * wy;
        channel[k] =
            static_cast<unsigned>((both + (1 << (2 * weightBits - 1))) >> (2 * weightBits));
      }
      *out++ = pack(target, channel[0], channel[1], channel[2]);
    }
  }
}

void drawBars(const PixelRect& place, const PixelTarget& target) {
  const uint32_t black = pack(target, 0, 0, 0);
  const int right = place.x + place.width;
  const int bottom = place.y + place.height;
  fill(target, 0, target.width, 0, place.y, black);
  fill(target, 0, target.width, bottom, target.height, black);
  fill(target, 0, place.x, place.y, bottom, black);
  fill(target, right, target.width, place.y, bottom, black);
}

}  // namespace tale::frontend
