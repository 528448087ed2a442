// Choosing on the shelf: which story is picked, moved by the arrow keys (up and left go back,
// down and right on), Home, End, PgUp and PgDn; letters typed jump to the next title that
// begins with them; Enter opens the story, ESC leaves the shelf.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pc/key_buffer.h"

namespace tale::shelf {

enum class ShelfAction { none, open, leave };

class ShelfCursor {
 public:
  explicit ShelfCursor(std::vector<std::string> titles, size_t pageRows = 8);

  size_t selected() const { return selected_; }
  ShelfAction press(pc::KeyStroke key);

 private:
  void jumpTo(char letter);

  std::vector<std::string> folded_;  // the titles in lower case
  size_t pageRows_;
  size_t selected_ = 0;
  std::string typed_;  // the letters typed since the last other key
};

}  // namespace tale::shelf
