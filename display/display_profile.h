// The displays tale reads on, one row each: the machine, how the reader's monitor question is
// answered, and the fill patterns of the picture colours. A new display kind is a row here
// and a renderer in screen/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/machine.h"

namespace tale::display {

// The rows of displayProfiles, in order.
enum class DisplayKind { composite, rgb, pcjr };

inline constexpr size_t pictureColourCount = 16;
using FillColours = std::array<uint16_t, pictureColourCount>;

struct DisplayProfile {
  DisplayKind kind = DisplayKind::composite;
  std::string_view word;       // the tools' --display word
  std::string_view described;  // how messages name it: "an RGB display"
  pc::MachineKind machine = pc::MachineKind::cga;
  // Whether the reader asks for the monitor at its start (it does on every CGA) and, where
  // it does, the answer that gives this display.
  bool asksMonitorQuestion = false;
  bool rgbMonitor = false;
  // Fill patterns by picture colour. With rowPairs the low byte serves even rows and the
  // high byte odd ones; otherwise the low byte serves every row.
  bool rowPairs = false;
  FillColours colours{};

  constexpr uint8_t modelByte() const { return pc::modelByteOf(machine); }
};

inline constexpr std::array<DisplayProfile, 3> displayProfiles = {{
    // The 640-dot mode on a composite monitor: each nibble is one artifact colour.
    {.kind = DisplayKind::composite,
     .word = "composite",
     .described = "a composite display",
     .machine = pc::MachineKind::cga,
     .asksMonitorQuestion = true,
     .rgbMonitor = false,
     .rowPairs = false,
     .colours = {0xDD, 0xCC, 0x88, 0x33, 0x11, 0x22, 0xFF, 0x55, 0xAA, 0xBB, 0x99, 0x66, 0xEE, 0x44,
                 0x77, 0x00}},
    // The 320-dot mode with palette 0 on blue: two dots a pixel, dithered over row pairs.
    {.kind = DisplayKind::rgb,
     .word = "rgb",
     .described = "an RGB display",
     .machine = pc::MachineKind::cga,
     .asksMonitorQuestion = true,
     .rgbMonitor = true,
     .rowPairs = true,
     .colours = {0x77DD, 0xDAAD, 0xEEBB, 0x0011, 0x5544, 0x0000, 0xFFFF, 0x4433, 0x8822, 0x5555,
                 0x4411, 0xCC33, 0xEEEE, 0xAAAA, 0x00DD, 0x0000}},
    // The PCjr's 16-colour mode: two 4-bit dots a byte.
    {.kind = DisplayKind::pcjr,
     .word = "pcjr",
     .described = "a PCjr display",
     .machine = pc::MachineKind::pcjr,
     .asksMonitorQuestion = false,
     .rgbMonitor = false,
     .rowPairs = false,
     .colours = {0xEE, 0xDD, 0x66, 0x99, 0x22, 0x11, 0xFF, 0x77, 0x55, 0xAA, 0x33, 0xBB, 0xCC, 0x44,
                 0x80, 0x00}},
}};

static_assert(
    [] {
      for (size_t i = 0; i < displayProfiles.size(); ++i) {
        if (displayProfiles[i].kind != static_cast<DisplayKind>(i)) return false;
      }
      return true;
    }(),
    "the rows stand in the order of DisplayKind");

constexpr const DisplayProfile& displayProfile(DisplayKind kind) {
  return displayProfiles[static_cast<size_t>(kind)];
}

// The row a --display word names.
std::optional<DisplayKind> displayKindNamed(std::string_view word);

// A machine of the profile's kind, with no story unless one is given it.
pc::MachineConfig machineConfigFor(const DisplayProfile& profile);

}  // namespace tale::display
