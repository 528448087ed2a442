// The displays tale reads on, one row each: the words every command names it by, the machine,
// how the reader's monitor question is answered, and the fill patterns of the picture colours.
// A new display kind is a row here and a renderer in screen/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"

namespace tale::display {

// The rows of displayProfiles, in order.
enum class DisplayKind { composite, rgb, pcjr };

inline constexpr size_t pictureColourCount = 16;
using FillColours = std::array<uint16_t, pictureColourCount>;

struct DisplayProfile {
  DisplayKind kind = DisplayKind::composite;
  // Its word on every command line (--display WORD); where its machine asks for the monitor,
  // also the word of its monitor (--monitor WORD).
  std::string_view word;
  std::string_view described;  // how messages name it: "an RGB display"
  pc::MachineKind machine = pc::MachineKind::cga;
  std::string_view machineWord;  // its machine's word (--machine WORD)
  // Whether the reader asks for the monitor at its start (it does on every CGA) and, where
  // it does, the answer that gives this display.
  bool asksMonitorQuestion = false;
  bool rgbMonitor = false;
  // Fill patterns by picture colour. With rowPairs the low byte serves even rows and the
  // high byte odd ones; otherwise the low byte serves every row.
  bool rowPairs = false;
  FillColours colours{};

  constexpr uint8_t modelByte() const { return pc::modelByteOf(machine); }
  // The key that answers the monitor question for this display: the reader takes Y for an RGB
  // monitor and any other key for composite.
  constexpr char monitorAnswer() const { return rgbMonitor ? 'y' : 'n'; }
};

inline constexpr std::array<DisplayProfile, 3> displayProfiles = {{
    // The 640-dot mode on a composite monitor: each nibble is one artifact colour.
    {.kind = DisplayKind::composite,
     .word = "composite",
     .described = "a composite display",
     .machine = pc::MachineKind::cga,
     .machineWord = "cga",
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
     .machineWord = "cga",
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
     .machineWord = "pcjr",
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

static_assert(
    [] {
      for (const DisplayProfile& a : displayProfiles) {
        for (const DisplayProfile& b : displayProfiles) {
          if ((a.machine == b.machine) != (a.machineWord == b.machineWord)) return false;
        }
      }
      return true;
    }(),
    "one word for each machine");

constexpr const DisplayProfile& displayProfile(DisplayKind kind) {
  return displayProfiles[static_cast<size_t>(kind)];
}

// The row a --display word names.
std::optional<DisplayKind> displayKindNamed(std::string_view word);

// The display a command line names: --display WORD, or --machine and --monitor, in the rows'
// words. Every command takes the same words; the last given of a machine or a monitor wins.
struct DisplayChoice {
  pc::MachineKind machine = pc::MachineKind::cga;
  // A display of a machine that asks for its monitor, when the answer is given before the
  // question; none: the reader asks.
  std::optional<DisplayKind> monitor;

  // --display WORD: its machine, and its monitor where its machine asks.
  void choose(const DisplayProfile& profile);
  // The display chosen: the monitor's on a machine that asks for it, else the machine's first.
  const DisplayProfile& profile() const;
  // Whether the monitor question is answered before it is asked: a monitor given for a machine
  // that asks for it.
  bool answered() const;

  bool operator==(const DisplayChoice&) const = default;
};

// The words of --display, --machine and --monitor (the displays whose machine asks), each once,
// in the rows' order.
std::vector<std::string_view> displayWords();
std::vector<std::string_view> machineWords();
std::vector<std::string_view> monitorWords();
// The words joined for a manual: "composite|rgb|pcjr" with "|"; "composite, rgb or pcjr"
// with ", " and, before the last, " or ".
std::string wordList(const std::vector<std::string_view>& words, std::string_view between,
                     std::string_view beforeLast = {});

// A machine of the profile's kind, with no story unless one is given it.
pc::MachineConfig machineConfigFor(const DisplayProfile& profile);

}  // namespace tale::display
