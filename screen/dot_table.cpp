/*
 * Turns video memory bytes into the RGB dots of a picture row. DotTable::build derives two forms
 * of the same colours: an entry of ready-made dots for each byte value, and the shifts and lookup
 * bytes that the AVX-512 code works from. expandRow picks the 4-dot or 8-dot version of expand,
 * which gives the bytes wholly inside the row to the widest method first, lets each narrower one
 * take up where the last stopped, and draws the bytes at the row's edges dot by dot. Until build
 * has run, both forms hold zeros and rows come out black.
 */
#include "screen/dot_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TALE_DOTS_VBMI 1
#endif

namespace tale::screen {

namespace {

// A piece of a row as wide as one store: 8 bytes on every machine, 16 with SSE2.
struct Word {
  uint64_t bits;
  Word operator|(Word other) const { return {bits | other.bits}; }
};
#if defined(__SSE2__)
struct Sse2 {
  __m128i bits;
  Sse2 operator|(Sse2 other) const { return {_mm_or_si128(bits, other.bits)}; }
};
#endif

// Copies with memcpy because a piece may start at an offset that is not a multiple of its own
// size.
template <typename Chunk>
Chunk load(const uint8_t* from) {
  Chunk chunk;
  std::memcpy(&chunk.bits, from, sizeof chunk.bits);
  return chunk;
}
template <typename Chunk>
void store(uint8_t* to, const Chunk& chunk) {
  std::memcpy(to, &chunk.bits, sizeof chunk.bits);
}

// Where in a byte's entry the `Width` bytes from `Offset` bytes after its dots' start lie.
template <int Offset, int Width>
constexpr int placed() {
  // A start before the dots reads the second copy, whose dots begin at 64 + 16 = 80. Offset -8
  // gives 72, so a 16-byte load finds 8 zeros and then the first 8 bytes of the dots.
  if constexpr (Offset >= 0) {
    static_assert(Offset + Width <= DotTable::lineBytes);
    return Offset;
  } else {
    static_assert(Offset >= -DotTable::reachBefore);
    // From the second copy's dots to the end of the entry there are 48 bytes; a longer reach would
    // run into the next byte value's entry.
    static_assert(Offset + Width <= DotTable::lineBytes - DotTable::reachBefore);
    return DotTable::lineBytes + DotTable::reachBefore + Offset;
  }
}

// Piece `P` of a group of bytes whose dots, `Span` bytes each, make three whole pieces: the
// dots of each byte that reaches into it, loaded from where the zeros around them leave them
// in place.
template <typename Chunk, int Span, int P, size_t Bytes, size_t... K>
Chunk pieceOf(const std::array<const uint8_t*, Bytes>& entries, std::index_sequence<K...>) {
  // With 24-byte spans and 16-byte chunks, piece 1 covers bytes 16 to 31 of the group. Byte 0 is
  // loaded at offset 16 (its last 8 bytes, then zeros) and byte 1 at offset -8 (zeros, then its
  // first 8 bytes). The OR joins them unchanged because no position holds dots from both.
  constexpr int width = sizeof(Chunk);
  constexpr int first = P * width / Span;
  return (load<Chunk>(entries[first + K] +
                      placed<P * width - static_cast<int>(first + K) * Span, width>()) |
          ...);
}
template <typename Chunk, int Span, int P, size_t Bytes>
Chunk pieceOf(const std::array<const uint8_t*, Bytes>& entries) {
  constexpr int width = sizeof(Chunk);
  constexpr int first = P * width / Span;
  constexpr int last = ((P + 1) * width - 1) / Span;
  static_assert(last < static_cast<int>(Bytes));
  return pieceOf<Chunk, Span, P>(entries, std::make_index_sequence<last - first + 1>());
}

#if TALE_DOTS_VBMI
// Lets single functions use AVX-512 while the rest keeps the build's own target. The always_inline
// helpers must carry the same target as their caller to be inlined into it.
#define TALE_VBMI_TARGET gnu::target("avx512f,avx512bw,avx512vbmi")
// g++ 12 takes the undefined register that its AVX-512 intrinsics start from for one that may
// be used uninitialized (GCC bug 105593).
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

bool hasVbmi() {
  static const bool has = cpuHasAvx512Vbmi();
  return has;
}

[[TALE_VBMI_TARGET, gnu::always_inline]] inline __m512i load64(const void* from) {
  return _mm512_loadu_si512(from);
}

// Piece k of a period, from the period's bytes in `period`.
[[TALE_VBMI_TARGET, gnu::always_inline]] inline __m512i vbmiPiece(__m512i period, __m512i quadwords,
                                                                  __m512i shifts, __m512i mask,
                                                                  __m512i components,
                                                                  __m512i colours) {
  // The multishift can take bits only from its own quadword, so the source quadword that holds the
  // pixels is brought there first.
  const __m512i arranged = _mm512_permutexvar_epi64(quadwords, period);
  // Takes the 8 bits from each shift on, wrapping round after bit 63. A shift of 60 gives the top
  // nibble with bits 0 to 3 above it, which the mask then clears.
  const __m512i fields = _mm512_multishift_epi64_epi8(shifts, arranged);
  // (fields & mask) | components
  const __m512i index = _mm512_ternarylogic_epi64(fields, mask, components, 0xEA);
  return _mm512_permutexvar_epi8(index, colours);
}

// The periods of 64 dots from `bytes` on, into `out`; gives the bytes done.
template <int Dots>
[[TALE_VBMI_TARGET]] int vbmiPeriods(const uint8_t* bytes, int count, const DotTable::Pieces& p,
                                     uint8_t* out) {
  constexpr int period = 64 / Dots;
  static_assert(period == 8 || period == 16);
  const __m512i colours = load64(p.colours.data());
  const __m512i mask = _mm512_set1_epi8(static_cast<char>(p.mask));
  const __m512i shifts0 = load64(p.shifts[0].data());
  const __m512i shifts1 = load64(p.shifts[1].data());
  const __m512i shifts2 = load64(p.shifts[2].data());
  const __m512i components0 = load64(p.components[0].data());
  const __m512i components1 = load64(p.components[1].data());
  const __m512i components2 = load64(p.components[2].data());
  const __m512i quadwords0 = load64(p.quadwords[0].data());
  const __m512i quadwords1 = load64(p.quadwords[1].data());
  const __m512i quadwords2 = load64(p.quadwords[2].data());
  int i = 0;
  // Only whole periods are done, so no load or store passes the end of the given bytes or their
  // dots; the rest is left to the narrower methods.
  for (; i + period <= count; i += period, out += 192) {
    __m512i source;
    if constexpr (period == 8) {
      // Loads just the 8 bytes of the period. The cast leaves the upper part of the register
      // undefined, which does no harm while `quadwords` selects only quadword 0 for this layout.
      source = _mm512_castsi128_si512(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i)));
    } else {
      source = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
    }
    _mm512_storeu_si512(out, vbmiPiece(source, quadwords0, shifts0, mask, components0, colours));
    _mm512_storeu_si512(out + 64,
                        vbmiPiece(source, quadwords1, shifts1, mask, components1, colours));
    _mm512_storeu_si512(out + 128,
                        vbmiPiece(source, quadwords2, shifts2, mask, components2, colours));
  }
  return i;
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

}  // namespace

DotTable::DotTable() : method_(fastest()) {}

bool DotTable::canUse(RowMethod method) {
#if defined(__SSE2__)
  constexpr bool sse2 = true;
#else
  constexpr bool sse2 = false;
#endif
#if TALE_DOTS_VBMI
  const bool vbmi = hasVbmi();
#else
  constexpr bool vbmi = false;
#endif
  // words works on every build, sse2 is settled at compile time, and vbmi also depends on the
  // processor found at run time.
  return method == RowMethod::words || (method == RowMethod::sse2 && sse2) ||
         (method == RowMethod::vbmi && vbmi);
}

RowMethod DotTable::fastest() {
  for (RowMethod method : {RowMethod::vbmi, RowMethod::sse2}) {
    if (canUse(method)) return method;
  }
  return RowMethod::words;
}

void DotTable::build(ByteLayout layout, const std::array<Rgb, 16>& colours) {
  if (built_ && layout == layout_ && colours == colours_) return;
  built_ = true;
  layout_ = layout;
  colours_ = colours;
  const int bits = layout == ByteLayout::crumbs2 ? 2 : 4;
  const int width = layout == ByteLayout::nibbles4 ? 4 : 2;  // dots a pixel
  const unsigned mask = (1u << bits) - 1;
  // 8 / 4 * 4 = 8 for nibbles4, 8 / 2 * 2 = 8 for crumbs2 and 8 / 4 * 2 = 4 for nibbles2.
  dotsPerByte_ = 8 / bits * width;

  // pieceOf ORs neighbouring entries together, so all bytes around the dots must be zero. Going
  // from 24-byte to 12-byte dots would otherwise leave old colours behind them.
  entries_.fill(0);
  for (unsigned byte = 0; byte < 256; ++byte) {
    uint8_t* first = entries_.data() + byte * entryBytes;
    uint8_t* p = first;
    for (int shift = 8 - bits; shift >= 0; shift -= bits) {
      const Rgb& c = colours[(byte >> shift) & mask];
      for (int k = 0; k < width; ++k, p += 3) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
    }
    std::memcpy(first + lineBytes + reachBefore, first, static_cast<size_t>(p - first));
  }

  // Filled whatever the method in use, so useMethod can switch without another build.
  pieces_.mask = static_cast<uint8_t>(mask);
  for (size_t v = 0; v < colours.size(); ++v) {
    pieces_.colours[v] = colours[v].r;
    pieces_.colours[16 + v] = colours[v].g;
    pieces_.colours[32 + v] = colours[v].b;
    pieces_.colours[48 + v] = 0;
  }
  for (int at = 0; at < 192; ++at) {
    const auto k = static_cast<size_t>(at / 64);
    const auto j = static_cast<size_t>(at % 64);
    const int dot = at / 3;
    const int byte = dot / dotsPerByte_;           // in the period
    const int pixel = dot % dotsPerByte_ / width;  // in the byte, from the left
    // For nibbles4, row byte 100 is piece 1, j = 36: dot 33, green, in byte 4, pixel 0. Its shift
    // is 32 + 8 - 4 = 36, the high nibble of byte 4.
    pieces_.shifts[k][j] = static_cast<uint8_t>(8 * (byte % 8) + 8 - bits * (pixel + 1));
    pieces_.components[k][j] = static_cast<uint8_t>(16 * (at % 3));
    // The eight writes to each element agree: with 4 dots a byte, source byte 8 starts at row byte
    // 96, a multiple of 8.
    pieces_.quadwords[k][j / 8] = static_cast<uint64_t>(byte / 8);
  }
}

void DotTable::expandRow(const uint8_t* bytes, int count, int left, uint8_t* row, int width) const {
  if (dotsPerByte_ == 4) {
    expand<4>(bytes, count, left, row, width);
  } else {
    expand<8>(bytes, count, left, row, width);
  }
}

// Whole groups of the bytes from `bytes` on whose dots make three chunks; gives the bytes
// done.
template <int Dots, typename Chunk>
int DotTable::copyGroups(const uint8_t* bytes, int count, uint8_t* out) const {
  constexpr int span = 3 * Dots;
  constexpr int width = sizeof(Chunk);
  // Two bytes for SSE2 and one for Word at 8 dots a byte; four and two at 4 dots.
  constexpr int group = 3 * width / span;
  static_assert(group * span == 3 * width);
  int i = 0;
  for (; i + group <= count; i += group, out += 3 * width) {
    std::array<const uint8_t*, group> entries{};
    for (size_t k = 0; k < entries.size(); ++k) entries[k] = entry(bytes[i + static_cast<int>(k)]);
    store(out, pieceOf<Chunk, span, 0>(entries));
    store(out + width, pieceOf<Chunk, span, 1>(entries));
    store(out + 2 * width, pieceOf<Chunk, span, 2>(entries));
  }
  return i;
}

// The bytes wholly inside the row by the table's method as far as it goes, then one at a
// time, then the one or two cut by the row's edges.
template <int Dots>
void DotTable::expand(const uint8_t* bytes, int count, int left, uint8_t* row, int width) const {
  constexpr int span = 3 * Dots;
  static_assert(span <= maxDotBytes);
  // Skips the bytes that start left of the row, rounding up: left = -3 with 8 dots gives (3 + 7) /
  // 8 = 1.
  const int first = std::clamp((-left + Dots - 1) / Dots, 0, count);
  const int last = std::clamp(left >= width ? 0 : (width - left) / Dots, first, count);
  uint8_t* out = row + 3 * static_cast<ptrdiff_t>(left + first * Dots);
  int i = first;
  // Keeps the byte index and the output position in step. For 45 whole bytes of 4 dots, VBMI does
  // 32, SSE2 12, Word none, and the single-byte loop the last one.
  auto advance = [&](int done) {
    i += done;
    out += static_cast<ptrdiff_t>(done) * span;
  };
#if TALE_DOTS_VBMI
  if (method_ == RowMethod::vbmi) advance(vbmiPeriods<Dots>(bytes + i, last - i, pieces_, out));
#endif
#if defined(__SSE2__)
  if (method_ != RowMethod::words) advance(copyGroups<Dots, Sse2>(bytes + i, last - i, out));
#endif
  advance(copyGroups<Dots, Word>(bytes + i, last - i, out));
  for (; i < last; ++i, out += span) std::memcpy(out, entry(bytes[i]), span);
  // At most these two bytes can straddle an edge. With left = -3 and width = 640 they are byte 0
  // and byte 80, which starts at dot 637 and shows 3 dots. The test on each dot also covers a row
  // narrower than one byte.
  for (int cut : {first - 1, last}) {
    if (cut < 0 || cut >= count) continue;
    const int x = left + cut * Dots;
    const uint8_t* from = entry(bytes[cut]);
    for (int k = 0; k < Dots; ++k) {
      if (x + k >= 0 && x + k < width)
        std::memcpy(row + 3 * static_cast<size_t>(x + k), from + 3 * k, 3);
    }
  }
}

}  // namespace tale::screen
