// How a series of screens is named on disk: 001, 002 ... in the order they were made, so that
// a listing of the folder shows them in that order.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tale::screen {

// The name without its extension: at least three digits, zero-padded.
inline std::string numberedStem(size_t number) {
  char stem[24];
  std::snprintf(stem, sizeof stem, "%03zu", number);
  return stem;
}

}  // namespace tale::screen
