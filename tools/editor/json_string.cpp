/*
 * Builds the quoted string in one pass over the bytes, copying those from 0x80 up as they are, so
 * UTF-8 stays intact.
 */
#include "tools/editor/json_string.h"

namespace tale::tools::editor {

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr std::string_view hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 15];
      out += hex[c & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace tale::tools::editor
