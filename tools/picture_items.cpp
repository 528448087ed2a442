/*
 * Walks the bytes once from front to back, taking each command's sizes from its table row, and
 * stops early at an end byte or a cut-short command.
 */
#include "tools/picture_items.h"

namespace tale::tools {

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
      // The byte at `pos` already failed the lookup, so the run holds at least one byte and the
      // loop advances.
      size_t start = pos;
      while (pos < n && !isCommandByte(bytes[pos])) ++pos;
      items.push_back({ItemKind::skip, start, pos - start});
      continue;
    }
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
    const size_t group = command->groupBytes;
    // Without the `group != 0` test, a command without further groups would loop here forever,
    // adding zero to `p`.
    const auto groupAnnounced = [&] { return group != 0 && p < n && bytes[p] < firstCommandByte; };
    while (groupAnnounced() && n - p >= group) p += group;
    items.push_back({ItemKind::command, pos, p - pos, command});
    // With 4 first bytes and groups of 2, seven low operand bytes give a 7-byte command and a
    // 1-byte partial.
    if (groupAnnounced()) {
      // A group is announced but the bytes end inside it.
      items.push_back({ItemKind::partial, p, n - p});
      return items;
    }
    pos = p;
  }
  return items;
}

}  // namespace tale::tools
