#include "base/nearest_word.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <vector>

namespace tale {

namespace {

constexpr size_t mostSlips = 2;

bool sameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The slips between the two words: changes, additions, removals and swaps of neighbours.
size_t slips(std::string_view a, std::string_view b) {
  const size_t rows = a.size() + 1, columns = b.size() + 1;
  std::vector<size_t> d(rows * columns);
  auto at = [&](size_t i, size_t j) -> size_t& { return d[i * columns + j]; };
  for (size_t i = 0; i < rows; ++i) at(i, 0) = i;
  for (size_t j = 0; j < columns; ++j) at(0, j) = j;
  for (size_t i = 1; i < rows; ++i) {
    for (size_t j = 1; j < columns; ++j) {
      const size_t change = sameLetter(a[i - 1], b[j - 1]) ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + change});
      if (i > 1 && j > 1 && sameLetter(a[i - 1], b[j - 2]) && sameLetter(a[i - 2], b[j - 1])) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(a.size(), b.size());
}

}  // namespace

std::optional<std::string_view> nearestWord(std::string_view typed,
                                            std::span<const std::string_view> words) {
  std::optional<std::string_view> nearest;
  size_t fewest = mostSlips + 1;
  for (std::string_view word : words) {
    // A slip in a word of two or three letters makes another word, not a likely typo.
    const size_t allowed = std::min(mostSlips, word.size() / 3);
    const size_t these = slips(typed, word);
    if (these <= allowed && these < fewest) {
      nearest = word;
      fewest = these;
    }
  }
  return nearest;
}

}  // namespace tale
