// Picture bytes to the text form.
#include <cstdio>

#include "tools/picture_items.h"
#include "tools/picture_text.h"

namespace tale::tools {

namespace {

constexpr size_t bytesPerLine = 16;

std::string hexBytes(std::span<const uint8_t> bytes) {
  std::string s;
  for (uint8_t b : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, " %02X", b);
    s += buf;
  }
  return s;
}

// Raw bytes, a line for every sixteen of them.
void rawLines(std::string& out, const char* word, std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); i += bytesPerLine) {
    out += word + hexBytes(bytes.subspan(i, std::min(bytesPerLine, bytes.size() - i))) + "\n";
  }
}

void points(std::string& out, std::span<const uint8_t> bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out += " " + std::to_string(bytes[i]) + "," + std::to_string(bytes[i + 1]);
  }
}

}  // namespace

std::string disassemblePicture(std::span<const uint8_t> bytes) {
  std::string out;
  for (const PictureItem& item : splitPicture(bytes)) {
    std::span<const uint8_t> b = bytes.subspan(item.offset, item.size);
    switch (item.kind) {
      case ItemKind::polyline:
        out += "polyline";
        points(out, b.subspan(1));
        out += "\n";
        break;
      case ItemKind::rectangles:
      case ItemKind::ellipses:
        out += item.kind == ItemKind::rectangles ? "rects" : "ellipses";
        points(out, b.subspan(1));
        out += "\n";
        break;
      case ItemKind::fill:
        out += "fill " + std::to_string(b[1]);
        points(out, b.subspan(2));
        out += "\n";
        break;
      case ItemKind::end:
        out += "end\n";
        break;
      case ItemKind::skip:
        rawLines(out, "skip", b);
        break;
      case ItemKind::tail:
        rawLines(out, "tail", b);
        break;
      case ItemKind::partial:
        out += "partial" + hexBytes(b) + "  ; the picture ends inside this command\n";
        break;
    }
  }
  return out;
}

}  // namespace tale::tools
