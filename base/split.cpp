/*
 * Cuts text into views in one forward pass, copying no characters.
 */
#include "base/split.h"

namespace tale {

std::vector<std::string_view> splitAt(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    // After a trailing separator this equals text.size(), which substr still accepts: "a," ends
    // with an empty piece.
    start = end + 1;
  }
}

}  // namespace tale
