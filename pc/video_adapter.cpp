/*
 * Keeps the register values and two separate video memories that mode sets, port writes and byte
 * writes act on. The segment alone picks the memory, whatever the machine kind. Changes advance a
 * shared generation counter, which a front end compares to decide on redrawing.
 */
#include "pc/video_adapter.h"

#include <algorithm>

namespace tale::pc {

VideoAdapter::VideoAdapter(MachineKind kind) : kind_(kind) {}

void VideoAdapter::setMode(uint8_t mode) {
  mode_ = mode;
  // Any mode but the PCjr's own is taken for the CGA's graphics mode: the only other one the
  // reader sets.
  if (mode == pcjrMode9.number && kind_ == MachineKind::pcjr) {
    pcjr_.fill(0);
    // Loads registers 0 to 9 only; 10 to 17, the start address among them, keep their values.
    std::copy(pcjrMode9.crtcTiming.begin(), pcjrMode9.crtcTiming.end(), crtc_.begin());
    modeControl_ = pcjrMode9.modeControl;
  } else {
    cga_.fill(0);
    std::copy(cgaMode4.crtcTiming.begin(), cgaMode4.crtcTiming.end(), crtc_.begin());
    modeControl_ = cgaMode4.modeControl;
    colourSelect_ = cgaMode4ColourSelect;
  }
  ++modeSets_;
  ++generation_;
}

void VideoAdapter::setColours(uint8_t bh, uint8_t bl) {
  if (bh == 0) {
    // Background: replaces the colour and the palette's intensity.
    constexpr uint8_t background = colourbit::colour | colourbit::intensity;
    // With 0x30 held, bl 0x01 gives 0x21: the palette bit stays, intensity goes.
    colourSelect_ = static_cast<uint8_t>((colourSelect_ & ~background) | (bl & background));
  } else if (bh == 1) {
    colourSelect_ = static_cast<uint8_t>((colourSelect_ & ~colourbit::palette) |
                                         ((bl & 1) ? colourbit::palette : 0));
  }
  ++generation_;
}

void VideoAdapter::out(uint16_t port, uint8_t value) {
  switch (port) {
    case port::crtcIndex:
      crtcIndex_ = value & crtc::indexMask;
      return;
    case port::crtcData:
      // The five-bit index reaches 31 but the registers end at 17; higher ones drop the value, yet
      // still count as a change.
      if (crtcIndex_ < crtc_.size()) crtc_[crtcIndex_] = value;
      break;
    case port::modeControl:
      modeControl_ = value;
      break;
    case port::colourSelect:
      colourSelect_ = value;
      break;
    default:
      return;
  }
  ++generation_;
}

uint8_t VideoAdapter::read(uint16_t segment, uint16_t offset) const {
  auto mem = const_cast<VideoAdapter*>(this)->memoryAt(segment);
  if (mem.empty()) return 0xFF;
  // The mask works as a modulo because both memory sizes are powers of two: in 16 KB, offset
  // 0x4005 reads byte 5.
  return mem[offset & (mem.size() - 1)];
}

void VideoAdapter::write(uint16_t segment, uint16_t offset, uint8_t value) {
  auto mem = memoryAt(segment);
  if (mem.empty()) return;
  uint8_t& cell = mem[offset & (mem.size() - 1)];
  if (cell != value) {
    cell = value;
    ++generation_;
  }
}

// Needs a non-empty memory and at least one byte, which writeRun checks. For 6 bytes from 0x3FFE
// in 16 KB, last is 0x4003: the first mask goes to 0x3FFE, the loop fills 0x3FFF and then 0 to 2,
// and the last mask goes to 3.
void VideoAdapter::writeWrappingRun(std::span<uint8_t> mem, const VideoRun& run) {
  const size_t wrap = mem.size() - 1;
  auto put = [&](size_t offset, uint8_t mask) {
    uint8_t& cell = mem[offset & wrap];
    cell = static_cast<uint8_t>((cell & ~mask) | (run.value & mask));
  };
  const size_t last = size_t{run.offset} + run.bytes - 1;
  // One byte takes the bits common to both masks; two separate puts would set the bits of either.
  if (run.bytes == 1) {
    put(run.offset, run.firstMask & run.lastMask);
    return;
  }
  put(run.offset, run.firstMask);
  // The whole bytes between, in pieces that end where the offsets wrap.
  for (size_t at = size_t{run.offset} + 1; at < last;) {
    const size_t start = at & wrap;
    const size_t length = std::min(last - at, mem.size() - start);
    std::fill_n(mem.begin() + static_cast<std::ptrdiff_t>(start), length, run.value);
    at += length;
  }
  put(last, run.lastMask);
}

}  // namespace tale::pc
