// The shelf's loop, the same for every front end: show the stories, take keys until one is
// opened or the shelf is left, read the story, and come back to the shelf when it ends. A
// story that went while the shelf was shown is told on the shelf and taken off it.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/key_buffer.h"
#include "pc/story_source.h"
#include "shelf/shelf_entries.h"

namespace tale::shelf {

// What the shelf's keys do, in two halves for a screen that has no room for one line.
inline constexpr std::array<std::string_view, 2> shelfHelp = {
    "Arrows and Enter pick a story,", "letters jump to a title, ESC leaves."};

// What the shelf shows: the folder it is of, the stories, the one picked, and a line of news
// (a story that has gone) until the next key.
struct ShelfView {
  std::string heading;
  const ShelfScan& scan;
  size_t selected = 0;
  std::string notice{};
};

// Where a shelf is shown and its keys come from.
class ShelfScreen {
 public:
  virtual ~ShelfScreen() = default;
  virtual void show(const ShelfView& view) = 0;
  // The next key; none when no key will come (the keys given are used up, the window was
  // closed, Ctrl+C in the terminal): the shelf is left.
  virtual std::optional<pc::KeyStroke> nextKey() = 0;
  // After nextKey() gave none: a story folder, an archive or a shelf dropped on the screen,
  // to open instead of leaving; none when nothing was.
  virtual std::optional<std::filesystem::path> takeDropped() { return std::nullopt; }
  // After nextKey() gave none: a story tapped or clicked on the screen, to read; none when no
  // story was.
  virtual std::optional<size_t> takePicked() { return std::nullopt; }
  // A story is read next, on the same display: the shelf gives it up until it is shown again.
  virtual void giveWayToStory() {}
  // How many stories the screen shows in a row, as last shown: up and down move by a row.
  virtual size_t columns() const { return 1; }
};

// Reads the chosen story, opened anew; none to come back to the shelf, else the status that
// ends it all.
using StoryReading = std::function<std::optional<int>(const ShelfEntry& entry,
                                                      std::shared_ptr<pc::StorySource> story)>;
// Opens what was dropped on the shelf; the same.
using DropOpening = std::function<std::optional<int>(const std::filesystem::path& dropped)>;

// The shelf until it is left: the exit status. A story that cannot be opened any more is one
// line on the shelf and on `notes`, and leaves the shelf.
int runShelf(const std::string& heading, ShelfScan scan, ShelfScreen& screen,
             const StoryReading& read, const DropOpening& openDropped = {},
             std::ostream* notes = nullptr);

// The shelf as text lines, for the terminal and for a headless dump: a heading, one line a
// story with its author (the picked one marked), as many as `rows` leaves room for around the
// picked one, the notice when there is one, and a line of help; names and credits as
// shownText shows them.
std::vector<std::string> shelfLines(const ShelfView& view, size_t rows);

}  // namespace tale::shelf
