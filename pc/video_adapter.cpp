#include "pc/video_adapter.h"

#include <algorithm>

namespace tale::pc {

namespace {
// CRT controller values that the BIOS loads for the CGA's 320 x 200 graphics modes.
constexpr std::array<uint8_t, 10> cgaGraphicsCrtc = {0x38, 0x28, 0x2D, 0x0A, 0x7F,
                                                     0x06, 0x64, 0x70, 0x02, 0x01};
// The PCjr BIOS's values for its 16-colour 320 x 200 mode.
constexpr std::array<uint8_t, 10> pcjrMode9Crtc = {0x71, 0x50, 0x56, 0x0C, 0x3F,
                                                   0x06, 0x32, 0x38, 0x02, 0x03};
// Mode control and colour select after a BIOS set of mode 4: graphics, video on, blink;
// palette 1 with background 0 as the BIOS leaves it.
constexpr uint8_t mode4Control = 0x2A;
constexpr uint8_t mode4ColourSelect = 0x30;
}  // namespace

VideoAdapter::VideoAdapter(MachineKind kind) : kind_(kind) {}

void VideoAdapter::setMode(uint8_t mode) {
  mode_ = mode;
  if (mode == 9 && kind_ == MachineKind::pcjr) {
    pcjr_.fill(0);
    std::copy(pcjrMode9Crtc.begin(), pcjrMode9Crtc.end(), crtc_.begin());
    modeControl_ = modebit::graphics | modebit::videoEnable;
  } else {
    cga_.fill(0);
    std::copy(cgaGraphicsCrtc.begin(), cgaGraphicsCrtc.end(), crtc_.begin());
    modeControl_ = mode4Control;
    colourSelect_ = mode4ColourSelect;
  }
  ++modeSets_;
  ++generation_;
}

void VideoAdapter::setColours(uint8_t bh, uint8_t bl) {
  if (bh == 0) {
    // Background: replaces bits 0-4, the colour and the palette's intensity.
    colourSelect_ = static_cast<uint8_t>((colourSelect_ & 0xE0) | (bl & 0x1F));
  } else if (bh == 1) {
    colourSelect_ = static_cast<uint8_t>((colourSelect_ & 0xDF) | ((bl & 1) ? 0x20 : 0));
  }
  ++generation_;
}

void VideoAdapter::out(uint16_t port, uint8_t value) {
  switch (port) {
    case port::crtcIndex:
      crtcIndex_ = value & 0x1F;
      return;
    case port::crtcData:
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

std::span<uint8_t> VideoAdapter::memoryAt(uint16_t segment) {
  if (segment == cgaSegment) return cga_;
  if (segment == pcjrSegment) return pcjr_;
  return {};
}

uint8_t VideoAdapter::read(uint16_t segment, uint16_t offset) const {
  auto mem = const_cast<VideoAdapter*>(this)->memoryAt(segment);
  if (mem.empty()) return 0xFF;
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

void VideoAdapter::writeRun(const VideoRun& run) {
  auto mem = memoryAt(run.segment);
  if (mem.empty() || run.bytes == 0) return;
  const size_t wrap = mem.size() - 1;
  auto put = [&](size_t offset, uint8_t mask) {
    uint8_t& cell = mem[offset & wrap];
    cell = static_cast<uint8_t>((cell & ~mask) | (run.value & mask));
  };
  const size_t last = size_t{run.offset} + run.bytes - 1;
  if (run.bytes == 1) {
    put(run.offset, run.firstMask & run.lastMask);
  } else {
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
  // Counted as a change without comparing every byte, as a register write is.
  ++generation_;
}

std::span<const uint8_t> VideoAdapter::memory() const {
  if (kind_ == MachineKind::pcjr) return pcjr_;
  return cga_;
}

std::span<uint8_t> VideoAdapter::memory() {
  if (kind_ == MachineKind::pcjr) return pcjr_;
  return cga_;
}

}  // namespace tale::pc
