#include "screen/composite.h"

#include <algorithm>
#include <cstring>

namespace tale::screen {

namespace {

// Composite signal levels on a scale where black is 0 and white about 256, by the dot and the
// next dot (black 0, white 1) and the carrier phase. With only black and white dots in the
// 640-dot mode the measured level table of the board reduces to these four pairs.
using Levels = std::array<std::array<int, 4>, 4>;  // [this * 2 + next][phase]

constexpr Levels oldLevels = {
    {{0, 0, 0, 0}, {175, 176, 175, 176}, {51, 50, 51, 51}, {255, 255, 255, 255}}};
// The later board mixes R, G, B and I into the luminance and comes with more contrast, a
// lower brightness and more saturation. Its levels are truncated from fractions: a lit dot
// before a lit dot is 285.854 at phase 0 and 286.211 at the three others.
constexpr Levels lateLevels = {
    {{-20, -20, -20, -20}, {232, 233, 232, 233}, {25, 25, 25, 25}, {285, 286, 286, 286}}};

// YIQ to RGB (R = Y + 0.956 I + 0.621 Q, ...), rotated to the colour burst's phase and scaled
// for saturation, in units of 1/8192: (ri, rq, gi, gq, bi, bq).
struct Matrix {
  int ri, rq, gi, gq, bi, bq;
};
constexpr Matrix oldMatrix = {845, 43, -415, -314, -77, 1506};
constexpr Matrix lateMatrix = {1267, 69, -621, -474, -123, 2259};

uint8_t channel(int value) {
  return static_cast<uint8_t>(std::clamp(value >> 13, 0, 255));
}

Rgb toRgb(const Matrix& m, int y, int i, int q, bool colour) {
  if (!colour) {
    uint8_t grey = channel(y);
    return {grey, grey, grey};
  }
  return {channel(y + m.ri * i + m.rq * q), channel(y + m.gi * i + m.gq * q),
          channel(y + m.bi * i + m.bq * q)};
}

}  // namespace

void CompositeDecoder::configure(CgaEra era, bool colour) {
  if (built_ && era == era_ && colour == colour_) return;
  built_ = true;
  era_ = era;
  colour_ = colour;
  const Levels& levels = era == CgaEra::late ? lateLevels : oldLevels;
  const Matrix& m = era == CgaEra::late ? lateMatrix : oldMatrix;

  // A steady area: Y is the mean level of one carrier period, I and Q its carrier component.
  for (unsigned nibble = 0; nibble < 16; ++nibble) {
    std::array<int, 4> s{};
    for (unsigned k = 0; k < 4; ++k) {
      unsigned dot = (nibble >> (3 - k)) & 1u;
      unsigned next = (nibble >> (3 - (k + 1) % 4)) & 1u;
      s[k] = levels[dot * 2 + next][k];
    }
    int y = 2048 * (s[0] + s[1] + s[2] + s[3]);
    solid_[nibble] = toRgb(m, y, 4 * (s[0] - s[2]), 4 * (s[1] - s[3]), colour);
  }

  // The sliding filters over the signal of a window of dots: d[k] is the dot k places from the
  // middle one, s[k] the signal sample it makes.
  fringed_.resize(size_t{4} << compositeWindowBits);
  for (unsigned phase = 0; phase < 4; ++phase) {
    for (unsigned window = 0; window <= compositeWindowMask; ++window) {
      auto d = [window](int k) { return (window >> (compositeDotsAfter - k)) & 1u; };
      std::array<int, 11> samples{};
      auto s = [&samples](int k) { return samples[static_cast<size_t>(k + 5)]; };
      for (int k = -5; k <= 5; ++k) {
        unsigned p = (phase + static_cast<unsigned>(k + 8)) & 3u;
        samples[static_cast<size_t>(k + 5)] = levels[d(k) * 2 + d(k + 1)][p];
      }
      // Band-pass at the carrier: about 8 times the in-phase and quadrature components.
      auto a = [&s](int k) { return s(k - 4) - 2 * s(k - 2) + 2 * s(k) - 2 * s(k + 2) + s(k + 4); };
      int b = 2 * (s(-3) - s(-1) + s(1) - s(3));
      // Luma: the signal less its chroma, through a [1 2 1] low-pass. With the burst off the
      // monitor's colour killer leaves the whole signal as luma, so nothing is taken out.
      auto luma = [&](int k) { return colour ? 8 * s(k) - a(k) : 8 * s(k); };
      int y = 256 * (2 * luma(0) + luma(-1) + luma(1));
      // Demodulation: the carrier turns a quarter cycle a sample.
      int a0 = a(0);
      int i = 0;
      int q = 0;
      switch (phase) {
        case 0:
          i = a0, q = b;
          break;
        case 1:
          i = -b, q = a0;
          break;
        case 2:
          i = -a0, q = -b;
          break;
        default:
          i = b, q = -a0;
          break;
      }
      const Rgb c = toRgb(m, y, i, q, colour);
      const std::array<uint8_t, 4> bytes = {c.r, c.g, c.b, 0};
      std::memcpy(&fringed_[(phase << compositeWindowBits) | window], bytes.data(), bytes.size());
    }
  }
}

}  // namespace tale::screen
