/*
 * Cuts a picture into items in one pass from front to back, and finds the groups of a single
 * command that leave the picture area. The command table alone decides where a command starts and
 * how many bytes it takes. Each item starts where the one before it ended, so an item's offset
 * plus its size is a place where the picture can be cut.
 */
#include "story/picture_items.h"

namespace tale::story {

bool isCommandByte(uint8_t b) {
  return picture::findCommand(b) != nullptr;
}

std::vector<PictureItem> splitPicture(std::span<const uint8_t> bytes) {
  std::vector<PictureItem> items;
  const size_t n = bytes.size();
  size_t pos = 0;
  while (pos < n) {
    const picture::Command* command = picture::findCommand(bytes[pos]);
    if (command == nullptr) {
      size_t start = pos;
      while (pos < n && !isCommandByte(bytes[pos])) ++pos;
      items.push_back({ItemKind::skip, start, pos - start});
      continue;
    }
    // Whatever follows the end byte becomes one tail item, even if it contains command bytes.
    if (command->endsPicture) {
      items.push_back({ItemKind::command, pos, 1, command});
      if (pos + 1 < n) items.push_back({ItemKind::tail, pos + 1, n - pos - 1});
      return items;
    }
    if (n - pos - 1 < command->firstBytes) {
      items.push_back({ItemKind::partial, pos, n - pos});
      return items;
    }
    size_t p = pos + 1 + command->firstBytes;
    // A command that takes 2 first bytes and groups of 2, at position 10, has p at 13 and then
    // moves it by 2 for each whole group. A size of 0 means no further groups, and without that
    // test the loop would never move on.
    const size_t group = command->groupBytes;
    const auto groupAnnounced = [&] { return group != 0 && p < n && bytes[p] < firstCommandByte; };
    while (groupAnnounced() && n - p >= group) p += group;
    items.push_back({ItemKind::command, pos, p - pos, command});
    if (groupAnnounced()) {
      // A group is announced but the bytes end inside it.
      items.push_back({ItemKind::partial, p, n - p});
      return items;
    }
    pos = p;
  }
  return items;
}

std::vector<GroupOutside> groupsOutsidePictureArea(uint8_t commandByte,
                                                   std::span<const uint8_t> operands) {
  std::vector<GroupOutside> outside;
  auto pair = [&](size_t at) {
    return std::to_string(operands[at]) + "," + std::to_string(operands[at + 1]);
  };
  // Sums in int: the reader's own 8-bit sums would wrap, and a wrap is as far outside.
  auto beyond = [](int left, int top, int right, int bottom) {
    return left < 0 || top < 0 || right >= pictureAreaWidth || bottom >= pictureAreaHeight;
  };
  switch (commandByte) {
    case picture::command::polyline:
    case picture::command::fill: {
      const bool fill = commandByte == picture::command::fill;
      for (size_t at = fill ? 1 : 0; at + 2 <= operands.size(); at += 2) {
        if (beyond(0, 0, operands[at], operands[at + 1])) {
          outside.push_back({at, (fill ? "seed " : "point ") + pair(at)});
        }
      }
      break;
    }
    case picture::command::rectangles:
    case picture::command::ellipses:
      for (size_t at = 0; at + 4 <= operands.size(); at += 4) {
        const int x = operands[at], y = operands[at + 1];
        const int w = operands[at + 2], h = operands[at + 3];
        const bool rectangle = commandByte == picture::command::rectangles;
        // A rectangle runs from its corner, an ellipse to both sides of its centre. The far edge
        // counts as drawn: in 160 columns, x 140 with w 19 ends at 159 and is inside, while w 20
        // is reported.
        if (rectangle ? beyond(x, y, x + w, y + h) : beyond(x - w, y - h, x + w, y + h)) {
          outside.push_back(
              {at, (rectangle ? "rectangle " : "ellipse ") + pair(at) + " " + pair(at + 2)});
        }
      }
      break;
    default:
      break;
  }
  return outside;
}

}  // namespace tale::story
