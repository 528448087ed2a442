// A picture cut into the pieces that the reader's interpreter sees: commands with their groups,
// skipped bytes, the end byte, the bytes behind it, and a command that the bytes cut short.
// The text form and the story check both read pictures through this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "display/raster.h"
#include "picture/picture.h"
#include "reader/story_reader.h"

namespace tale::tools {

// The command bytes, as the interpreter knows them.
inline constexpr uint8_t polylineByte = picture::command::polyline;
inline constexpr uint8_t fillByte = picture::command::fill;
inline constexpr uint8_t rectanglesByte = picture::command::rectangles;
inline constexpr uint8_t ellipsesByte = picture::command::ellipses;
inline constexpr uint8_t endByte = picture::command::end;
// A byte at or above this where a group may begin ends the command instead.
inline constexpr uint8_t firstCommandByte = picture::command::first;
// The reader loads no more of a picture file than this.
inline constexpr size_t pictureBufferSize = reader::pictureBufferBytes;

// The picture area that story pages draw in: the raster's 160 columns and the 136 rows above
// the story window, which the reader clips pictures to.
inline constexpr int pictureAreaWidth = display::rasterWidth;
inline constexpr int pictureAreaHeight = 136;

bool isCommandByte(uint8_t b);  // one of the five bytes that the interpreter dispatches

enum class ItemKind { polyline, rectangles, ellipses, fill, end, skip, tail, partial };

struct PictureItem {
  ItemKind kind;
  size_t offset;  // of the first byte (the command byte, for a command)
  size_t size;    // all bytes of the item, the command byte included
};

// Cuts the bytes exactly as the interpreter reads them: the first group of a command and a
// fill's colour are taken untested, and another group follows while the next byte is below
// 0xF0. Bytes that run out inside a command or group give a trailing `partial` item. The items
// cover every byte, in order.
std::vector<PictureItem> splitPicture(std::span<const uint8_t> bytes);

}  // namespace tale::tools

namespace tale::tools {

// A group of a command that reaches beyond the picture area: its offset among the operand bytes
// (the bytes behind the command byte) and the group as the text form writes it.
struct GroupOutside {
  size_t offset;
  std::string group;  // "point 170,20", "rectangle 150,10 20,5", "ellipse ...", "seed ..."
};

// Every such group of a command with the operands given (a fill's colour first). The reader
// clips or wraps what lies outside, which is rarely what an author meant.
std::vector<GroupOutside> groupsOutsidePictureArea(ItemKind kind,
                                                   std::span<const uint8_t> operands);

// The message for one of them.
std::string outsideMessage(const GroupOutside& outside);

}  // namespace tale::tools
