// The RGB grid dots that each value of a video memory byte shows, for one set of colours, and
// the picture rows made from them: 8 dots a byte on the CGA (two 4-dot nibbles in the 640-dot
// mode, four 2-dot pixels in the 320-dot mode), 4 on the PCjr (two 2-dot pixels). The tables
// are built once for their colours. A row is made by the fastest method the machine has: byte
// lookups in 64-byte registers where the processor has them (AVX-512 VBMI), else each byte's
// dots copied from the table, several bytes' at once in 16-byte stores (SSE2) or 8-byte ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/export.h"
#include "screen/colours.h"

namespace tale::screen {

// How a byte's bits become dots: the bits of a pixel and its width in dots, the left pixel in
// the high bits.
enum class ByteLayout { nibbles4, crumbs2, nibbles2 };  // 640-dot CGA, 320-dot CGA, PCjr

enum class RowMethod { words, sse2, vbmi };

class DotTable {
 public:
  TALE_EXPORT DotTable();

  // Fills the tables for `layout`, pixel value v shown as colours[v]; nothing to do when they
  // already hold these.
  void build(ByteLayout layout, const std::array<Rgb, 16>& colours);
  int dotsPerByte() const { return dotsPerByte_; }

  // The dots of `count` bytes at frame column `left` of a row `width` dots wide, those of the
  // bytes across an edge cut; the rest of the row is left as it is.
  void expandRow(const uint8_t* bytes, int count, int left, uint8_t* row, int width) const;

  // Whether this build on this machine can make rows by `method`; the fastest that can is the
  // one a table uses unless told otherwise (for tests, which compare them).
  static bool canUse(RowMethod method);
  static RowMethod fastest();
  void useMethod(RowMethod method) { method_ = canUse(method) ? method : fastest(); }

  // A byte's dots, 3 bytes a dot, twice, each copy in a cache line of its own among zeros, so
  // that a piece of a row loaded across the dots' ends holds them in place and zeros beside
  // them, and never straddles two lines: a piece that starts at or after the dots' start
  // reads the first copy, at the start of its line; one that starts before, the second, which
  // has `reachBefore` zeros before it.
  static constexpr int maxDotBytes = 24;
  static constexpr int lineBytes = 64;
  static constexpr int reachBefore = 16;
  static constexpr int entryBytes = 2 * lineBytes;
  static_assert(reachBefore + maxDotBytes <= lineBytes);

  // For byte lookups: 64 dots (8 CGA or 16 PCjr bytes) make 192 bytes of the row, three
  // 64-byte pieces. Byte j of piece k is colour component j' % 3 of dot j' / 3 (j' = 64k + j):
  // the pixel's bits taken from the bytes' quadword at bit `shifts[k][j]`, kept by `mask`, and
  // looked up in `colours` at 16 x the component (`components[k][j]`) + the pixel's value.
  // Quadword q of piece k comes from the period's quadword `quadwords[k][q]`.
  struct Pieces {
    alignas(64) std::array<std::array<uint8_t, 64>, 3> shifts{};
    alignas(64) std::array<std::array<uint8_t, 64>, 3> components{};
    alignas(64) std::array<std::array<uint64_t, 8>, 3> quadwords{};
    alignas(64) std::array<uint8_t, 64> colours{};
    uint8_t mask = 0;
  };

 private:
  template <int Dots>
  void expand(const uint8_t* bytes, int count, int left, uint8_t* row, int width) const;
  template <int Dots, typename Chunk>
  int copyGroups(const uint8_t* bytes, int count, uint8_t* out) const;
  const uint8_t* entry(uint8_t byte) const { return entries_.data() + size_t{byte} * entryBytes; }

  bool built_ = false;
  ByteLayout layout_ = ByteLayout::nibbles4;
  std::array<Rgb, 16> colours_{};
  int dotsPerByte_ = 8;
  RowMethod method_;
  alignas(lineBytes) std::array<uint8_t, 256 * entryBytes> entries_{};
  Pieces pieces_;
};

}  // namespace tale::screen
