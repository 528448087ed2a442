// The CGA's and the PCjr's video hardware by name: the ports, every CRT controller register,
// the mode-control and colour-select bits, and for each graphics mode the BIOS sets, the
// layout of its video memory and the register values it loads. The only place these numbers
// are written down.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tale::pc {

enum class MachineKind { cga, pcjr };

namespace port {
inline constexpr uint16_t crtcIndex = 0x3D4;     // CRT controller register number
inline constexpr uint16_t crtcData = 0x3D5;      // CRT controller register value
inline constexpr uint16_t modeControl = 0x3D8;   // CGA mode control
inline constexpr uint16_t colourSelect = 0x3D9;  // CGA colour select
}  // namespace port

// The CRT controller's registers, by the number written to the index port.
namespace crtc {
inline constexpr uint8_t horizontalTotal = 0;         // character clocks a scan line, less one
inline constexpr uint8_t horizontalDisplayed = 1;     // character clocks shown of each line
inline constexpr uint8_t horizontalSyncPosition = 2;  // where sync starts: moves the picture
inline constexpr uint8_t syncWidth = 3;               // horizontal (and vertical) sync width
inline constexpr uint8_t verticalTotal = 4;           // character rows a frame, less one
inline constexpr uint8_t verticalTotalAdjust = 5;     // scan lines added to the frame
inline constexpr uint8_t verticalDisplayed = 6;       // character rows shown
inline constexpr uint8_t verticalSyncPosition = 7;    // the row at which vertical sync starts
inline constexpr uint8_t interlaceMode = 8;           // interlace and skew
inline constexpr uint8_t maxScanLine = 9;             // scan lines a character row, less one
inline constexpr uint8_t cursorStart = 10;            // the cursor's first scan line and blink
inline constexpr uint8_t cursorEnd = 11;              // the cursor's last scan line
inline constexpr uint8_t startAddressHigh = 12;       // first character shown, high byte
inline constexpr uint8_t startAddressLow = 13;        // first character shown, low byte
inline constexpr uint8_t cursorAddressHigh = 14;      // the cursor's character, high byte
inline constexpr uint8_t cursorAddressLow = 15;       // the cursor's character, low byte
inline constexpr uint8_t lightPenHigh = 16;           // light pen position, high byte
inline constexpr uint8_t lightPenLow = 17;            // light pen position, low byte
inline constexpr size_t registerCount = 18;
inline constexpr uint8_t indexMask = 0x1F;  // the index port keeps five bits
// The registers that a BIOS mode set loads: the timing, 0 to 9.
inline constexpr size_t timingRegisterCount = 10;
}  // namespace crtc

// Mode control (port 3D8).
namespace modebit {
inline constexpr uint8_t highBandwidth = 0x01;  // 80-column text clock
inline constexpr uint8_t graphics = 0x02;       // graphics instead of text
inline constexpr uint8_t burstOff = 0x04;       // colour burst disabled (grey on composite)
inline constexpr uint8_t videoEnable = 0x08;    // the picture shown at all
inline constexpr uint8_t hires = 0x10;          // 640-dot graphics, one bit a dot
inline constexpr uint8_t blink = 0x20;          // text attribute bit 7 blinks
}  // namespace modebit

// Colour select (port 3D9).
namespace colourbit {
// Background and border in 320-dot graphics; the colour of lit dots in 640-dot graphics.
inline constexpr uint8_t colour = 0x0F;
inline constexpr uint8_t intensity = 0x10;  // the 320-dot palette's bright colours
inline constexpr uint8_t palette = 0x20;    // palette 1 (cyan, magenta, grey) for palette 0
}  // namespace colourbit

// Where a graphics mode keeps its dots. Rows interleave across the banks: row y lies in bank
// y % banks, at row y / banks of it.
struct VideoLayout {
  uint16_t segment = 0;    // where the processor sees the memory
  size_t memoryBytes = 0;  // all of the adapter's memory; offsets wrap within it
  unsigned banks = 0;
  size_t bankBytes = 0;
  size_t rowBytes = 0;      // bytes of one row of dots
  unsigned bitsPerDot = 0;  // as the BIOS draws in the mode

  constexpr size_t rowOffset(unsigned y) const {
    return (y % banks) * bankBytes + (y / banks) * rowBytes;
  }
  friend constexpr bool operator==(const VideoLayout&, const VideoLayout&) = default;
};

struct GraphicsMode {
  uint8_t number = 0;  // INT 10h AH=00h's AL
  VideoLayout layout{};
  std::array<uint8_t, crtc::timingRegisterCount> crtcTiming{};  // as the BIOS loads them
  uint8_t modeControl = 0;                                      // as the BIOS leaves it
  // Dots of the 640-dot line that one character clock spans: the step by which the
  // horizontal sync position moves the picture.
  int dotsPerCharacter = 0;
};

// The CGA's 320 x 200 four-colour mode; on the composite monitor the reader turns on the
// 640-dot bit over the same memory and timing.
inline constexpr GraphicsMode cgaMode4 = {
    .number = 4,
    .layout = {.segment = 0xB800,
               .memoryBytes = 0x4000,
               .banks = 2,
               .bankBytes = 0x2000,
               .rowBytes = 80,
               .bitsPerDot = 2},
    .crtcTiming = {0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06, 0x64, 0x70, 0x02, 0x01},
    .modeControl = modebit::graphics | modebit::videoEnable | modebit::blink,
    .dotsPerCharacter = 16,
};
// The BIOS leaves palette 1 with background 0 after a set of mode 4.
inline constexpr uint8_t cgaMode4ColourSelect = colourbit::palette | colourbit::intensity;

// The PCjr's 320 x 200 sixteen-colour mode; the PCjr BIOS leaves colour select alone.
inline constexpr GraphicsMode pcjrMode9 = {
    .number = 9,
    .layout = {.segment = 0x1800,
               .memoryBytes = 0x8000,
               .banks = 4,
               .bankBytes = 0x2000,
               .rowBytes = 160,
               .bitsPerDot = 4},
    .crtcTiming = {0x71, 0x50, 0x56, 0x0C, 0x3F, 0x06, 0x32, 0x38, 0x02, 0x03},
    .modeControl = modebit::graphics | modebit::videoEnable,
    .dotsPerCharacter = 8,
};

// Each machine has the one graphics mode that its stories are drawn in.
constexpr const GraphicsMode& graphicsModeOf(MachineKind kind) {
  return kind == MachineKind::pcjr ? pcjrMode9 : cgaMode4;
}

// The BIOS ROM's model byte at F000:FFFE.
inline constexpr uint8_t modelPc = 0xFF;  // a PC with a CGA
inline constexpr uint8_t modelPcjr = 0xFD;

constexpr uint8_t modelByteOf(MachineKind kind) {
  return kind == MachineKind::pcjr ? modelPcjr : modelPc;
}

}  // namespace tale::pc
