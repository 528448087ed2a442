// Picture bytes to the text form.
#include <cstdio>

#include "story/picture_items.h"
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

// A group's bytes as numbers: the first alone when the group has an odd count, then pairs.
void operands(std::string& out, std::span<const uint8_t> group) {
  size_t i = 0;
  if (group.size() % 2 != 0) out += " " + std::to_string(group[i++]);
  for (; i + 1 < group.size(); i += 2) {
    out += " " + std::to_string(group[i]) + "," + std::to_string(group[i + 1]);
  }
}

// A command and its groups on one line.
void commandLine(std::string& out, const picture::Command& command, std::span<const uint8_t> b) {
  out += command.name;
  std::span<const uint8_t> rest = b.subspan(1);
  operands(out, rest.first(command.firstBytes));
  rest = rest.subspan(command.firstBytes);
  // The split gives a command whole groups only.
  for (; command.groupBytes != 0 && rest.size() >= command.groupBytes;
       rest = rest.subspan(command.groupBytes)) {
    operands(out, rest.first(command.groupBytes));
  }
  out += "\n";
}

}  // namespace

std::string disassemblePicture(std::span<const uint8_t> bytes) {
  std::string out;
  for (const story::PictureItem& item : story::splitPicture(bytes)) {
    std::span<const uint8_t> b = bytes.subspan(item.offset, item.size);
    switch (item.kind) {
      case story::ItemKind::command:
        commandLine(out, *item.command, b);
        break;
      case story::ItemKind::skip:
        rawLines(out, "skip", b);
        break;
      case story::ItemKind::tail:
        rawLines(out, "tail", b);
        break;
      case story::ItemKind::partial:
        out += "partial" + hexBytes(b) + "  ; the picture ends inside this command\n";
        break;
    }
  }
  return out;
}

}  // namespace tale::tools
