/*
 * Builds message lines as strings and prints nothing itself. File names and messages both pass
 * through shownText, so one diagnostic stays one line whatever a file holds.
 */
#include "tools/diagnostic.h"

#include <algorithm>

namespace tale::tools {

std::string shownText(std::string_view text) {
  std::string shown;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters.
    // As unsigned they pass unchanged, which keeps UTF-8 names readable.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr std::string_view digits = "0123456789ABCDEF";
      // The high four bits and then the low four: a CR, 0x0D, becomes \x0D.
      shown += "\\x";
      shown += digits[byte >> 4];
      shown += digits[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string formatDiagnostic(const Diagnostic& d) {
  std::string s = shownText(d.file);
  if (d.line > 0) {
    s += ":" + std::to_string(d.line);
    // A column is shown only behind a line, as it would be read as a line number without one.
    if (d.column > 0) s += ":" + std::to_string(d.column);
  }
  s += d.severity == Severity::error ? ": error: " : ": warning: ";
  return s + shownText(d.message);
}

bool hasErrors(const std::vector<Diagnostic>& diagnostics) {
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& d) { return d.severity == Severity::error; });
}

}  // namespace tale::tools
