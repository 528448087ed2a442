// Messages of the authors' tools about a file, in the FILE:LINE:COL: severity: message form
// that editors jump to. Tools return them as values; only the commands print them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/shown_text.h"

namespace tale::tools {

enum class Severity { warning, error };

struct Diagnostic {
  Severity severity = Severity::error;
  std::string file;  // empty: the caller names the file when it prints
  int line = 0;      // 1-based; 0 when the message is about the file as a whole
  int column = 0;    // 1-based; 0 when only the line is known
  std::string message;
};

// "file:line:col: error: message", leaving out the line and column where they are 0; the file
// and the message shown as shownText shows them, so that a CR or an escape sequence from a
// file can neither overwrite the line on a terminal nor split it.
std::string formatDiagnostic(const Diagnostic& d);

bool hasErrors(const std::vector<Diagnostic>& diagnostics);

}  // namespace tale::tools
