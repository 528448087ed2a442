/*
 * Shows a shelf as numbered text and answers it from the key queue, both through the script it
 * shares with the stories' hosts.
 */
#include "frontend/headless/headless_shelf.h"

#include <stdexcept>

#include "screen/numbered_name.h"
#include "story/file_io.h"

namespace tale::frontend {

namespace {
// As many rows as a story's text dump has.
constexpr size_t dumpRows = 25;
}  // namespace

void HeadlessShelf::show(const shelf::ShelfView& view) {
  // Advances without a dump folder too, as a story's waits do.
  ++script_.waits;
  if (!script_.dumpFolder) return;
  std::string text;
  for (const std::string& line : shelf::shelfLines(view, dumpRows)) text += line + "\n";
  const std::filesystem::path file =
      *script_.dumpFolder / (screen::numberedStem(script_.waits) + ".txt");
  if (Result<void> written = story::writeFile(file, text); !written) {
    throw std::runtime_error(written.error().message);
  }
}

std::optional<pc::KeyStroke> HeadlessShelf::nextKey() {
  // Running out is reported to the caller, not thrown as in HeadlessHost::waitForInput.
  if (script_.keys.empty()) return std::nullopt;
  pc::KeyStroke key = script_.keys.front();
  script_.keys.pop_front();
  return key;
}

}  // namespace tale::frontend
