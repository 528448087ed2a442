// The display set-up of the reader's start (the mode for the machine, the monitor the answer
// names) and the logical picture raster of 160 x 200 pixels over video memory: pixel
// addresses, plotting, the picture view and the fill colour of the display.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "display/display_profile.h"
#include "pc/machine.h"

namespace tale::display {

struct DisplayConfig {
  uint8_t modelByte = 0;   // the BIOS model byte, as read at the set-up
  uint8_t rgbMonitor = 0;  // 0 composite, anything else RGB
};

struct PictureView {
  uint16_t originX = 0;
  uint16_t originY = 0;
  uint16_t limitY = 0;  // exclusive limit on y + originY
};

struct PixelLocation {
  bool inView = false;
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint8_t maskIndex = 0;  // into pixelMasks
};

inline constexpr uint16_t rasterWidth = 160;
inline constexpr uint16_t rasterHeight = 200;
// Offsets of the CGA's 100 rows of a bank; the PCjr's rows are two of them wide.
inline constexpr std::array<uint16_t, 100> rowOffsets = [] {
  std::array<uint16_t, 100> rows{};
  for (size_t k = 0; k < rows.size(); ++k) {
    rows[k] = static_cast<uint16_t>(k * pc::cgaMode4.layout.rowBytes);
  }
  return rows;
}();
static_assert(pc::pcjrMode9.layout.rowBytes == 2 * pc::cgaMode4.layout.rowBytes);
inline constexpr std::array<uint16_t, 4> bankOffsets = [] {
  std::array<uint16_t, 4> banks{};
  for (size_t k = 0; k < banks.size(); ++k) {
    banks[k] = static_cast<uint16_t>(k * pc::pcjrMode9.layout.bankBytes);
  }
  return banks;
}();
static_assert(pc::cgaMode4.layout.bankBytes == pc::pcjrMode9.layout.bankBytes);
inline constexpr std::array<uint8_t, 3> pixelMasks = {0xF0, 0x0F, 0xFF};

// CRT controller registers 0 to 9 for the composite set-up: the program loads the BIOS's own
// graphics timing again.
inline constexpr const auto& compositeCrtc = pc::cgaMode4.crtcTiming;

class Raster {
 public:
  explicit Raster(pc::Machine& machine) : machine_(machine) {}

  // The mode for the machine that the model byte names; on a CGA the monitor that
  // config.rgbMonitor names. Every call clears the screen.
  void initDisplay();
  // The monitor question answered Y: the RGB monitor's set-up.
  void chooseRgbMonitor();
  // The display that the configuration names.
  const DisplayProfile& profile() const;
  bool isPcjr() const { return config.modelByte == pc::modelPcjr; }

  PixelLocation pixelAddress(uint16_t x, uint16_t y) const;
  PixelLocation rawPixelAddress(uint16_t x, uint16_t y) const;
  void plotPixel(uint16_t x, uint16_t y);
  void setPlotModeOr() { plotMode = 0; }
  void setPlotModeXor() { plotMode = 0xFFFF; }
  void setPictureOrigin(uint16_t x, uint16_t y);
  void setPictureClip(uint16_t limitY);
  void selectFillColour(uint16_t colour);

  uint8_t readVideo(const PixelLocation& at) const;
  void writeVideo(const PixelLocation& at, uint8_t value);
  pc::VideoAdapter& video() { return machine_.video; }
  const pc::VideoAdapter& video() const { return machine_.video; }

  DisplayConfig config{};
  PictureView view{};
  uint16_t plotMode = 0;     // 0 OR, anything else XOR
  uint16_t fillPattern = 0;  // FillPattern

 private:
  pc::Machine& machine_;
};

// In the header, so that the fill and the outlines inline them: they run for every pixel.
inline PixelLocation Raster::pixelAddress(uint16_t x, uint16_t y) const {
  auto sy = static_cast<uint16_t>((y & 0xFF) + view.originY);
  if (sy >= view.limitY) return {};
  auto sx = static_cast<uint16_t>((x & 0xFF) + view.originX);
  if (sx >= rasterWidth) return {};
  return rawPixelAddress(sx, sy);
}

// The offset of the first byte of screen row y on the PCjr or on the CGA. Rows beyond the
// raster would run past the row table: they wrap back into it, so that a caller outside the
// screen gets an address in video memory and never a read past the table.
constexpr uint16_t rowStart(bool pcjr, uint16_t y) {
  if (pcjr) {
    return static_cast<uint16_t>(rowOffsets[(2u * (y / 4u)) % rowOffsets.size()] +
                                 bankOffsets[y % 4]);
  }
  return static_cast<uint16_t>(rowOffsets[(y / 2u) % rowOffsets.size()] + bankOffsets[y % 2]);
}
// The same for the raster's own rows, looked up: the fill takes a row for every span.
template <bool Pcjr>
inline constexpr std::array<uint16_t, rasterHeight> rowStarts = [] {
  std::array<uint16_t, rasterHeight> starts{};
  for (uint16_t y = 0; y < rasterHeight; ++y) starts[y] = rowStart(Pcjr, y);
  return starts;
}();

// Within a bank (every second row on the CGA, every fourth on the PCjr), each row's bytes
// follow the row before's.
template <bool Pcjr>
constexpr bool banksStepByRows() {
  constexpr size_t banks = Pcjr ? 4 : 2;
  constexpr size_t rowBytes = Pcjr ? pc::pcjrMode9.layout.rowBytes : pc::cgaMode4.layout.rowBytes;
  for (size_t y = 0; y + banks < rasterHeight; ++y) {
    if (rowStarts<Pcjr>[y + banks] != rowStarts<Pcjr>[y] + rowBytes) return false;
  }
  return true;
}
static_assert(banksStepByRows<false>() && banksStepByRows<true>());

inline PixelLocation Raster::rawPixelAddress(uint16_t x, uint16_t y) const {
  if (isPcjr()) {
    return {true, pc::pcjrMode9.layout.segment, static_cast<uint16_t>(rowStart(true, y) + x), 2};
  }
  return {true, pc::cgaMode4.layout.segment, static_cast<uint16_t>(rowStart(false, y) + x / 2),
          static_cast<uint8_t>(x % 2)};
}

// In view, every pixel's byte lies within video memory.
static_assert(size_t{*std::max_element(rowStarts<false>.begin(), rowStarts<false>.end())} +
                  rasterWidth / 2 <=
              pc::cgaMode4.layout.memoryBytes);
static_assert(size_t{*std::max_element(rowStarts<true>.begin(), rowStarts<true>.end())} +
                  rasterWidth <=
              pc::pcjrMode9.layout.memoryBytes);

// Pixels plotted as plotPixel plots them, for the many plots of a line: what every plot looks
// up (the view, the plot mode, where the raster's memory is) looked up once. A value, passed
// and returned by value, so that its copy lives in registers while a line is drawn (stores
// through a byte pointer could alias it in memory); the bytes it changed are told to the
// adapter once, by noteChanges(changes()), when the drawing is done.
class PixelPlotter {
 public:
  explicit PixelPlotter(Raster& raster)
      : raster_(&raster), view_(raster.view), pcjr_(raster.isPcjr()), flip_(raster.plotMode != 0) {
    pc::VideoAdapter& video = raster.video();
    // A raster that addresses memory this adapter does not show plots through the adapter.
    if (raster.rawPixelAddress(0, 0).segment == video.segment()) {
      memory_ = video.memory().data();
      wrap_ = video.memory().size() - 1;
    }
  }
  uint64_t changes() const { return changes_; }

  void plot(uint16_t x, uint16_t y) {
    const int row = rowOf(y);
    const int column = columnOf(x);
    if (row < 0 || column < 0) return;
    if (memory_ == nullptr) {
      raster_->plotPixel(x, y);
      return;
    }
    set(static_cast<size_t>(row) + byteOf(column), maskOf(column));
  }
  // `count` pixels of row y from x on, `step` (1 or -1) apart, x wrapping at 16 bits.
  void plotRow(uint16_t x, uint16_t y, int step, int count) {
    const int row = rowOf(y);
    if (row < 0) return;
    const int from = inView(x, step, count, view_.originX, rasterWidth);
    if (from < 0 || memory_ == nullptr) {
      for (int k = 0; k < count; ++k, x = static_cast<uint16_t>(x + step)) plot(x, y);
      return;
    }
    // Columns [from, to] of one row, a byte's pixels set in it at once.
    uint8_t* const bytes = memory_ + row;
    if (pcjr_) {
      changes_ += setBytes(bytes + from, count, pixelMasks[2], pixelMasks[2], flip_);
      return;
    }
    const int to = from + count - 1;
    const uint8_t firstBits = pixelMasks[2] >> 4 * (from % 2);
    const auto lastBits = static_cast<uint8_t>(pixelMasks[2] << 4 * (1 - to % 2));
    const int bytesSpanned = to / 2 - from / 2 + 1;
    if (bytesSpanned == 1) {
      changes_ += setBytes(bytes + from / 2, 1, firstBits & lastBits, 0, flip_);
    } else {
      changes_ += setBytes(bytes + from / 2, bytesSpanned, firstBits, lastBits, flip_);
    }
  }
  // `count` pixels of column x from y on, `step` (1 or -1) apart, y wrapping at 16 bits.
  void plotColumn(uint16_t x, uint16_t y, int step, int count) {
    const int column = columnOf(x);
    if (column < 0) return;
    const int limit = std::min<int>(view_.limitY, rasterHeight);
    const int from = inView(y, step, count, view_.originY, limit);
    if (from < 0 || memory_ == nullptr) {
      for (int k = 0; k < count; ++k, y = static_cast<uint16_t>(y + step)) plot(x, y);
      return;
    }
    // Rows [from, from + count) of one column, in any order: setting or flipping bits of
    // distinct bytes does not depend on it.
    uint8_t* const bytes = memory_ + byteOf(column);
    const uint8_t bits = maskOf(column);
    if (pcjr_) {
      changes_ += flip_ ? setColumn<true, true>(bytes, from, count, bits)
                        : setColumn<true, false>(bytes, from, count, bits);
    } else {
      changes_ += flip_ ? setColumn<false, true>(bytes, from, count, bits)
                        : setColumn<false, false>(bytes, from, count, bits);
    }
  }

 private:
  // The offset of the screen row that y shows, or -1 when it is out of view.
  int rowOf(uint16_t y) const {
    const auto sy = static_cast<uint16_t>((y & 0xFF) + view_.originY);
    if (sy >= view_.limitY) return -1;
    if (sy >= rasterHeight) return rowStart(pcjr_, sy);
    return pcjr_ ? rowStarts<true>[sy] : rowStarts<false>[sy];
  }
  // The bits `bits` (some) set or flipped in the bytes of `count` screen rows from row `from`
  // (all within the raster) at `bytes`' column. The rows of one bank lie a row's bytes apart,
  // so each bank's rows are stepped through without looking them up. Counts one change when
  // any bit changed: a flip always changes its bits; setting them, where any was clear.
  template <bool Pcjr, bool Flip>
  static int setColumn(uint8_t* bytes, int from, int count, uint8_t bits) {
    constexpr int banks = Pcjr ? 4 : 2;
    constexpr size_t stride = Pcjr ? pc::pcjrMode9.layout.rowBytes : pc::cgaMode4.layout.rowBytes;
    uint8_t allSet = 0xFF;  // the bits set in every byte before
    for (int bank = 0; bank < banks && bank < count; ++bank) {
      uint8_t* cell = bytes + rowStarts<Pcjr>[from + bank];
      for (int k = bank; k < count; k += banks, cell += stride) {
        const uint8_t before = *cell;
        allSet &= before;
        *cell = static_cast<uint8_t>(Flip ? before ^ bits : before | bits);
      }
    }
    if constexpr (Flip) return count > 0 ? 1 : 0;
    return (bits & ~allSet) != 0 ? 1 : 0;
  }
  // `count` bytes from `bytes`, the first's bits `first` and the last's `last` (a single byte
  // takes `first`; both have bits) and all the bits of those between, set or flipped. Counts
  // one change when any bit changed: a flip always changes its bits; setting them, where any
  // was clear.
  static int setBytes(uint8_t* bytes, int count, uint8_t first, uint8_t last, bool flip) {
    if (flip) {
      bytes[0] ^= first;
      for (int k = 1; k + 1 < count; ++k) bytes[k] ^= pixelMasks[2];
      if (count > 1) bytes[count - 1] ^= last;
      return 1;
    }
    // The bits set before, or not to be set, in every byte: all of them when nothing changes.
    auto kept = static_cast<uint8_t>(bytes[0] | ~first);
    bytes[0] |= first;
    if (count > 1) {
      for (int k = 1; k + 1 < count; ++k) kept &= bytes[k];
      pc::fillBytes(bytes + 1, static_cast<size_t>(count - 2), pixelMasks[2]);
      kept &= static_cast<uint8_t>(bytes[count - 1] | ~last);
      bytes[count - 1] |= last;
    }
    return kept != 0xFF ? 1 : 0;
  }
  // The first screen place of `count` places from `at` on, `step` apart, when they are one
  // stretch all below `limit` once moved by `origin`, without wrapping at 8 or 16 bits: then
  // they fill [result, result + count). Otherwise -1.
  static int inView(uint16_t at, int step, int count, uint16_t origin, int limit) {
    const int first = step > 0 ? at : at - (count - 1);
    const int last = first + count - 1;
    if (first < 0 || last > 0xFF || last + origin >= limit) return -1;
    return first + origin;
  }
  // The screen column that x shows, or -1 when it is out of view.
  int columnOf(uint16_t x) const {
    const auto sx = static_cast<uint16_t>((x & 0xFF) + view_.originX);
    return sx < rasterWidth ? sx : -1;
  }
  size_t byteOf(int column) const { return pcjr_ ? column : column / 2; }
  uint8_t maskOf(int column) const { return pcjr_ ? pixelMasks[2] : pixelMasks[column % 2]; }
  // The pixel bits `bits` of the byte at `offset` set or flipped; nothing for no bits.
  void set(size_t offset, uint8_t bits) {
    if (bits == 0) return;
    uint8_t& cell = memory_[offset & wrap_];
    const auto value = static_cast<uint8_t>(flip_ ? cell ^ bits : cell | bits);
    if (value != cell) {
      cell = value;
      ++changes_;
    }
  }

  Raster* raster_;
  PictureView view_;
  bool pcjr_;
  bool flip_;
  uint8_t* memory_ = nullptr;
  size_t wrap_ = 0;
  uint64_t changes_ = 0;
};

// A fresh raster set up for the profile's display as the reader's start sets it up, with the
// monitor question answered as the profile says. The raster's machine must be the profile's.
void setUpDisplay(Raster& raster, const DisplayProfile& profile);

}  // namespace tale::display
