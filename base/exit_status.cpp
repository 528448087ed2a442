#include "base/exit_status.h"

namespace tale::exit_status {

namespace {

constexpr size_t indent = 4;
constexpr size_t statusColumn = 7;  // "128+N" and two blanks
// 80 columns less the 3 more that a manual page indents its sections by than the help does.
constexpr size_t pageWidth = 77;

}  // namespace

std::string manualSection() {
  std::string text = "EXIT STATUS\n";
  const std::string hanging(indent + statusColumn, ' ');
  for (const StatusRow& row : statusTable) {
    std::string line = std::string(indent, ' ') + std::string(row.status);
    line.resize(indent + statusColumn, ' ');
    std::string_view rest = row.meaning;
    // Whole words to a line: each line as full as the page allows.
    bool first = true;
    while (!rest.empty()) {
      const size_t space = rest.find(' ');
      const std::string_view word = rest.substr(0, space);
      if (!first && line.size() + 1 + word.size() > pageWidth) {
        text += line + "\n";
        line = hanging;
        first = true;
      }
      if (!first) line += ' ';
      line += word;
      first = false;
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace tale::exit_status
