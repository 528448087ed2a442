// The video hardware of the emulated PC: the CGA's and the PCjr's memory, the BIOS mode set
// and colour calls (INT 10h AH=00h, 0Bh) and the CGA ports (CRT controller, mode control,
// colour select; named in video_registers.h). All of it stays readable for the screen image.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "pc/video_registers.h"

namespace tale::pc {

// A stretch of video memory written in one go: `bytes` bytes from `offset`, `value` going into
// the bits of `firstMask` in the first byte, of `lastMask` in the last (in a one-byte run, the
// bits of both), and whole into every byte between. The bits outside the masks keep their
// values.
struct VideoRun {
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint16_t bytes = 0;
  uint8_t value = 0;
  uint8_t firstMask = 0xFF;
  uint8_t lastMask = 0xFF;
};

class VideoAdapter {
 public:
  explicit VideoAdapter(MachineKind kind);

  // INT 10h AH=00h: mode 4 (CGA 320 x 200 x 4) or 9 (PCjr 320 x 200 x 16); clears the memory.
  void setMode(uint8_t mode);
  // INT 10h AH=0Bh: BH=0 background (and border) colour, BH=1 palette.
  void setColours(uint8_t bh, uint8_t bl);
  void out(uint16_t port, uint8_t value);

  // Video memory by segment and offset. The offset wraps within the adapter's memory, as the
  // address lines of the hardware do; a segment that holds no video memory reads 0xFF and
  // ignores writes.
  uint8_t read(uint16_t segment, uint16_t offset) const;
  void write(uint16_t segment, uint16_t offset, uint8_t value);
  // The run's bytes as write() would set them one by one, in a single pass (the fill's runs
  // are a good part of a picture's drawing time). Offsets wrap and a segment without video
  // memory ignores the run, as they do for write(); a run of any bytes counts as a change.
  void writeRun(const VideoRun& run);

  MachineKind kind() const { return kind_; }
  // The layout of the memory that the display shows: the CGA's 16 KB or the PCjr's 32 KB.
  const VideoLayout& layout() const { return graphicsModeOf(kind_).layout; }
  uint16_t segment() const { return layout().segment; }
  std::span<const uint8_t> memory() const {
    if (kind_ == MachineKind::pcjr) return pcjr_;
    return cga_;
  }
  std::span<uint8_t> memory() {
    if (kind_ == MachineKind::pcjr) return pcjr_;
    return cga_;
  }
  uint8_t mode() const { return mode_; }
  uint8_t modeControl() const { return modeControl_; }
  uint8_t colourSelect() const { return colourSelect_; }
  uint8_t crtc(size_t index) const { return crtc_.at(index); }
  uint8_t crtcIndex() const { return crtcIndex_; }
  // Counts every change of memory or registers, so that a front end redraws only on change.
  uint64_t generation() const { return generation_; }
  // Counts `changes` changes made to memory() directly: the picture's drawing writes it
  // through its own pointers and counts once when it is done.
  void noteChanges(uint64_t changes) { generation_ += changes; }
  // Counts the mode sets, each of which clears the memory.
  uint64_t modeSets() const { return modeSets_; }

 private:
  std::span<uint8_t> memoryAt(uint16_t segment) {
    if (segment == cgaMode4.layout.segment) return cga_;
    if (segment == pcjrMode9.layout.segment) return pcjr_;
    return {};
  }
  // The rare run that reaches past the end of memory and goes on from its start.
  static void writeWrappingRun(std::span<uint8_t> mem, const VideoRun& run);

  MachineKind kind_;
  std::array<uint8_t, cgaMode4.layout.memoryBytes> cga_{};
  std::array<uint8_t, pcjrMode9.layout.memoryBytes> pcjr_{};
  uint8_t mode_ = 0;
  uint8_t modeControl_ = 0;
  uint8_t colourSelect_ = 0;
  uint8_t crtcIndex_ = 0;
  std::array<uint8_t, crtc::registerCount> crtc_{};
  uint64_t generation_ = 0;
  uint64_t modeSets_ = 0;
};

// `count` bytes of `value` from `bytes`. Most of a picture's runs are short: those are a few
// stores, the last ones overlapping, cheaper than a call of memset.
inline void fillBytes(uint8_t* bytes, size_t count, uint8_t value) {
  const uint64_t word = value * uint64_t{0x0101010101010101};
  if (count >= 16) {
    std::array<uint64_t, 2> block = {word, word};
    for (size_t at = 0; at + sizeof block < count; at += sizeof block)
      std::memcpy(bytes + at, block.data(), sizeof block);
    std::memcpy(bytes + count - sizeof block, block.data(), sizeof block);
  } else if (count >= 8) {
    std::memcpy(bytes, &word, sizeof word);
    std::memcpy(bytes + count - sizeof word, &word, sizeof word);
  } else if (count >= 4) {
    const auto half = static_cast<uint32_t>(word);
    std::memcpy(bytes, &half, sizeof half);
    std::memcpy(bytes + count - sizeof half, &half, sizeof half);
  } else if (count > 0) {
    bytes[0] = value;
    bytes[count / 2] = value;
    bytes[count - 1] = value;
  }
}

// In the header, so that the fill's many short runs inline it. The run is read whole before the
// first store: a store through a byte pointer may alias it, and the compiler would read its
// fields again after each.
inline void VideoAdapter::writeRun(const VideoRun& run) {
  const VideoRun r = run;
  const std::span<uint8_t> mem = memoryAt(r.segment);
  if (mem.empty() || r.bytes == 0) return;
  if (size_t{r.offset} + r.bytes > mem.size()) {
    writeWrappingRun(mem, r);
  } else {
    uint8_t* bytes = mem.data() + r.offset;
    const uint8_t value = r.value;
    auto put = [value](uint8_t& cell, uint8_t mask) {
      cell = static_cast<uint8_t>((cell & ~mask) | (value & mask));
    };
    if (r.bytes == 1) {
      put(bytes[0], r.firstMask & r.lastMask);
    } else {
      uint8_t& last = bytes[r.bytes - 1];
      const uint8_t lastMask = r.lastMask;
      put(bytes[0], r.firstMask);
      fillBytes(bytes + 1, r.bytes - 2u, value);
      put(last, lastMask);
    }
  }
  // Counted as a change without comparing every byte, as a register write is.
  ++generation_;
}

}  // namespace tale::pc
