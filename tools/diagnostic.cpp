#include "tools/diagnostic.h"

#include <algorithm>

namespace tale::tools {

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
