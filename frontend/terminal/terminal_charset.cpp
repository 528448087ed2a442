/*
 * Decides from the locale variables whether UTF-8 may be written, and rewrites a finished frame's
 * cells in place where it may not.
 */
#include "frontend/terminal/terminal_charset.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace tale::frontend::terminal {

bool localeSaysUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  const char* rules = nullptr;
  for (const char* value : {lcAll, lcCtype, lang}) {
    // An empty variable counts as unset, so the next one is asked.
    if (value != nullptr && *value != '\0') {
      rules = value;
      break;
    }
  }
  // No locale at all is the C locale, which is ASCII.
  if (rules == nullptr) return false;
  std::string name(rules);
  // Spellings vary in case, as in "en_US.UTF-8" and "en_US.utf8".
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

void keepToAscii(CellFrame& frame) {
  for (Cell& cell : frame.cells) {
    bool ascii = std::all_of(cell.glyph.begin(), cell.glyph.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) continue;
    if (cell.picture) {
      // A blank shows only its background, so the upper half's colour has to move there.
      cell.glyph = " ";
      cell.background = cell.foreground;
    } else {
      cell.glyph = "?";
    }
  }
}

}  // namespace tale::frontend::terminal
