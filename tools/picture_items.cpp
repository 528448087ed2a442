#include "tools/picture_items.h"

namespace tale::tools {

bool isCommandByte(uint8_t b) {
  return b == polylineByte || b == fillByte || b == rectanglesByte || b == ellipsesByte ||
         b == endByte;
}

std::vector<PictureItem> splitPicture(std::span<const uint8_t> bytes) {
  std::vector<PictureItem> items;
  const size_t n = bytes.size();
  size_t pos = 0;
  while (pos < n) {
    const uint8_t b = bytes[pos];
    if (!isCommandByte(b)) {
      size_t start = pos;
      while (pos < n && !isCommandByte(bytes[pos])) ++pos;
      items.push_back({ItemKind::skip, start, pos - start});
      continue;
    }
    if (b == endByte) {
      items.push_back({ItemKind::end, pos, 1});
      if (pos + 1 < n) items.push_back({ItemKind::tail, pos + 1, n - pos - 1});
      return items;
    }
    ItemKind kind = b == polylineByte     ? ItemKind::polyline
                    : b == rectanglesByte ? ItemKind::rectangles
                    : b == ellipsesByte   ? ItemKind::ellipses
                                          : ItemKind::fill;
    // Untested first part: a polyline's first two points, a rectangle or ellipse group, or the
    // fill colour. Later groups: one point, or four bytes for rectangles and ellipses.
    const size_t first = kind == ItemKind::fill ? 1 : 4;
    const size_t group = kind == ItemKind::rectangles || kind == ItemKind::ellipses ? 4 : 2;
    if (n - pos - 1 < first) {
      items.push_back({ItemKind::partial, pos, n - pos});
      return items;
    }
    size_t p = pos + 1 + first;
    while (p < n && bytes[p] < firstCommandByte && n - p >= group) p += group;
    items.push_back({kind, pos, p - pos});
    if (p < n && bytes[p] < firstCommandByte) {
      // A group is announced but the bytes end inside it.
      items.push_back({ItemKind::partial, p, n - p});
      return items;
    }
    pos = p;
  }
  return items;
}

}  // namespace tale::tools
