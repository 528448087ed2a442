// The picture commands: one table of them, which the interpreter runs and the authors' tools
// (the text form, the story check, the renderer's steps) read. A command is a byte, its first
// operand group, taken whatever its values, and further groups, each announced by a first
// byte below the commands. A new command is a row here and its steps in the interpreter.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tale::picture {

namespace command {
inline constexpr uint8_t polyline = 0xF0;
inline constexpr uint8_t fill = 0xF4;
inline constexpr uint8_t rectangles = 0xF5;
inline constexpr uint8_t ellipses = 0xF6;
inline constexpr uint8_t end = 0xFF;
// Bytes from here up are commands; a byte below, where a group may begin, announces another
// group of the command before it.
inline constexpr uint8_t first = 0xF0;
}  // namespace command

// One command as the interpreter runs it: what its groups draw with, and what they leave for
// the next group (the polyline's last point). Defined with the interpreter.
class CommandRun;
// Draws one operand group; `group` holds exactly the bytes that the row gives the group.
using GroupStep = void (*)(CommandRun& run, std::span<const uint8_t> group);

// The steps of the commands below, defined with the interpreter.
namespace step {
void firstLine(CommandRun& run, std::span<const uint8_t> twoPoints);
void nextLine(CommandRun& run, std::span<const uint8_t> point);
void rectangle(CommandRun& run, std::span<const uint8_t> cornerAndSize);
void ellipse(CommandRun& run, std::span<const uint8_t> centreAndRadii);
void fillColour(CommandRun& run, std::span<const uint8_t> colour);
void fillSeed(CommandRun& run, std::span<const uint8_t> seed);
}  // namespace step

struct Command {
  uint8_t byte = 0;
  std::string_view name;   // its word in the text form
  uint8_t firstBytes = 0;  // the first group
  uint8_t groupBytes = 0;  // each further group; 0 for a command that has none
  GroupStep first = nullptr;
  GroupStep further = nullptr;
  bool endsPicture = false;  // the interpreter stops here and reads nothing behind it
  // For the text form's messages: what the operands are, and what one further group is.
  std::string_view operands;
  std::string_view groupName;
};

// In the order that the text form lists them.
inline constexpr std::array<Command, 5> commands = {{
    {.byte = command::polyline,
     .name = "polyline",
     .firstBytes = 4,
     .groupBytes = 2,
     .first = step::firstLine,
     .further = step::nextLine,
     .endsPicture = false,
     .operands = "two points or more",
     .groupName = "point"},
    {.byte = command::rectangles,
     .name = "rects",
     .firstBytes = 4,
     .groupBytes = 4,
     .first = step::rectangle,
     .further = step::rectangle,
     .endsPicture = false,
     .operands = "groups of two pairs: x,y w,h",
     .groupName = "group"},
    {.byte = command::ellipses,
     .name = "ellipses",
     .firstBytes = 4,
     .groupBytes = 4,
     .first = step::ellipse,
     .further = step::ellipse,
     .endsPicture = false,
     .operands = "groups of two pairs: cx,cy rx,ry",
     .groupName = "group"},
    {.byte = command::fill,
     .name = "fill",
     .firstBytes = 1,
     .groupBytes = 2,
     .first = step::fillColour,
     .further = step::fillSeed,
     .endsPicture = false,
     .operands = "a colour and seeds x,y",
     .groupName = "seed"},
    {.byte = command::end,
     .name = "end",
     .firstBytes = 0,
     .groupBytes = 0,
     .first = nullptr,
     .further = nullptr,
     .endsPicture = true,
     .operands = "nothing",
     .groupName = ""},
}};

// The row of a command byte, or null for a byte that names none (the interpreter skips it).
constexpr const Command* findCommand(uint8_t byte) {
  const auto* found = std::find_if(commands.begin(), commands.end(),
                                   [byte](const Command& c) { return c.byte == byte; });
  return found == commands.end() ? nullptr : found;
}

// The most bytes that one group of any command holds.
inline constexpr size_t largestGroupBytes = [] {
  size_t most = 0;
  for (const Command& c : commands) most = std::max<size_t>({most, c.firstBytes, c.groupBytes});
  return most;
}();

namespace detail {
// Whether every row can be read back from the bytes: a command byte at or above the first,
// each byte and name once, steps for every group it has, and an end command.
consteval bool wellFormed() {
  bool ends = false;
  for (size_t i = 0; i < commands.size(); ++i) {
    const Command& c = commands[i];
    if (c.byte < command::first || c.name.empty()) return false;
    if (c.endsPicture) {
      ends = true;
      if (c.firstBytes != 0 || c.groupBytes != 0) return false;
    } else if (c.first == nullptr || (c.groupBytes != 0 && c.further == nullptr)) {
      return false;
    }
    for (size_t j = 0; j < i; ++j) {
      if (commands[j].byte == c.byte || commands[j].name == c.name) return false;
    }
  }
  return ends;
}
}  // namespace detail
static_assert(detail::wellFormed(),
              "every command needs its own byte at or above 0xF0, its "
              "own name, and steps for its groups; one ends the picture");

}  // namespace tale::picture
