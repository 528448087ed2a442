// A picture cut into the pieces that the reader's interpreter sees: commands with their groups,
// skipped bytes, the end byte, the bytes behind it, and a command that the bytes cut short.
// The text form, the story check and the renderer's steps read pictures through this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "display/raster.h"
#include "picture/commands.h"
#include "reader/story_reader.h"

namespace tale::story {

// A byte at or above this where a group may begin ends the command instead.
inline constexpr uint8_t firstCommandByte = picture::command::first;
inline constexpr uint8_t endByte = picture::command::end;
// The reader loads no more of a picture file than this.
inline constexpr size_t pictureBufferSize = reader::pictureBufferBytes;

// The picture area that story pages draw in: the raster's 160 columns and the 136 rows above
// the story window, which the reader clips pictures to.
inline constexpr int pictureAreaWidth = display::rasterWidth;
inline constexpr int pictureAreaHeight = 136;

// One of the bytes that the interpreter dispatches.
bool isCommandByte(uint8_t b);

enum class ItemKind { command, skip, tail, partial };

struct PictureItem {
  ItemKind kind;
  size_t offset;                              // of the first byte (the command byte, for a command)
  size_t size;                                // all bytes of the item, the command byte included
  const picture::Command* command = nullptr;  // the row of a command item

  bool is(uint8_t commandByte) const {
    return kind == ItemKind::command && command->byte == commandByte;
  }
};

// Cuts the bytes exactly as the interpreter reads them, by the command table: the first group
// of a command is taken untested, and another group follows while the next byte is below the
// commands. Bytes that run out inside a command or group give a trailing `partial` item. The items
// cover every byte, in order.
std::vector<PictureItem> splitPicture(std::span<const uint8_t> bytes);

}  // namespace tale::story

namespace tale::story {

// A group of a command that reaches beyond the picture area: its offset among the operand bytes
// (the bytes behind the command byte) and the group as the text form writes it.
struct GroupOutside {
  size_t offset;
  std::string group;  // "point 170,20", "rectangle 150,10 20,5", "ellipse ...", "seed ..."
};

// Every such group of the command of that byte with the operands given (a fill's colour
// first). The reader clips or wraps what lies outside, which is rarely what an author meant.
std::vector<GroupOutside> groupsOutsidePictureArea(uint8_t commandByte,
                                                   std::span<const uint8_t> operands);

}  // namespace tale::story
