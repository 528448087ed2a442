/*
 * Plays a given list of keys to the shelf and writes out what each showing looks like as text.
 */
#include "shelf/headless_shelf.h"

#include <stdexcept>

#include "screen/numbered_name.h"
#include "story/file_io.h"

namespace tale::shelf {

namespace {
// As many rows as a story's text dump has.
constexpr size_t dumpRows = 25;
}  // namespace

void HeadlessShelf::show(const ShelfView& view) {
  // Counted even without a dump folder; the first showing is number 1.
  ++waits_;
  if (!dumpFolder_) return;
  std::string text;
  for (const std::string& line : shelfLines(view, dumpRows)) text += line + "\n";
  const std::filesystem::path file = *dumpFolder_ / (screen::numberedStem(waits_) + ".txt");
  if (Result<void> written = story::writeFile(file, text); !written) {
    throw std::runtime_error(written.error().message);
  }
}

std::optional<pc::KeyStroke> HeadlessShelf::nextKey() {
  // With the keys used up, runShelf() leaves the shelf.
  if (keys_.empty()) return std::nullopt;
  pc::KeyStroke key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace tale::shelf
