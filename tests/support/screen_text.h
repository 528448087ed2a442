// Reading the shadow text grid in tests: one screen row as text, blanks for empty cells.
#pragma once

#include <string>

#include "pc/bios_text.h"

namespace tale::testing {

inline std::string rowText(const pc::TextGrid& grid, int row) {
  std::string line;
  for (uint8_t c : grid[static_cast<size_t>(row)])
    line.push_back(c == 0 ? ' ' : static_cast<char>(c));
  return line;
}

// The row with trailing blanks cut.
inline std::string rowTrimmed(const pc::TextGrid& grid, int row) {
  std::string line = rowText(grid, row);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace tale::testing
