// Choosing on the shelf: which story is picked, moved by the arrow keys, Home, End, PgUp and
// PgDn; letters typed jump to the next title that begins with them; Enter opens the story,
// ESC leaves the shelf. The stories stand in rows of a number of columns (one, in a list):
// left and right go back and on by one, up and down by a row.
#pragma once

#include <algorithm>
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
  // The stories as the screen shows them now: `columns` to a row.
  void setColumns(size_t columns) { columns_ = std::max<size_t>(columns, 1); }
  ShelfAction press(pc::KeyStroke key);
  // The story at `index` has left the shelf: the one after it takes its place.
  void remove(size_t index);

 private:
  void jumpTo(char letter);

  std::vector<std::string> folded_;  // the titles in lower case
  size_t pageRows_;
  size_t columns_ = 1;
  size_t selected_ = 0;
  std::string typed_;  // the letters typed since the last other key
};

}  // namespace tale::shelf
