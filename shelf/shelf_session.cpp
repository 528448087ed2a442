#include "shelf/shelf_session.h"

#include <algorithm>

#include "base/shown_text.h"
#include "shelf/shelf_cursor.h"

namespace tale::shelf {

namespace {

std::vector<std::string> titlesOf(const ShelfScan& scan) {
  std::vector<std::string> titles;
  titles.reserve(scan.entries.size());
  for (const ShelfEntry& entry : scan.entries) titles.push_back(entry.title);
  return titles;
}

}  // namespace

int runShelf(const std::string& heading, const ShelfScan& scan, ShelfScreen& screen,
             const StoryReading& read, const DropOpening& openDropped) {
  ShelfCursor cursor(titlesOf(scan));
  for (;;) {
    screen.show({heading, scan, cursor.selected()});
    std::optional<pc::KeyStroke> key = screen.nextKey();
    cursor.setColumns(screen.columns());
    if (!key) {
      std::optional<std::filesystem::path> dropped = screen.takeDropped();
      if (!dropped || !openDropped) return 0;
      screen.giveWayToStory();
      if (std::optional<int> status = openDropped(*dropped)) return *status;
      continue;
    }
    switch (cursor.press(*key)) {
      case ShelfAction::leave:
        return 0;
      case ShelfAction::open:
        screen.giveWayToStory();
        if (std::optional<int> status = read(scan.entries[cursor.selected()])) return *status;
        break;
      case ShelfAction::none:
        break;
    }
  }
}

std::vector<std::string> shelfLines(const ShelfView& view, size_t rows) {
  // Names and credits as the terminal may show them.
  std::vector<std::string> lines = {shownText(view.heading), ""};
  const std::vector<ShelfEntry>& entries = view.scan.entries;
  // The heading, a blank line before and after the list, and the help line.
  const size_t room = std::max<size_t>(rows > 4 ? rows - 4 : 1, 1);
  size_t first = 0;
  if (entries.size() > room) {
    first = view.selected >= room / 2 ? view.selected - room / 2 : 0;
    first = std::min(first, entries.size() - room);
  }
  if (entries.empty()) lines.emplace_back("  (no stories here)");
  for (size_t i = first; i < entries.size() && i < first + room; ++i) {
    std::string line = (i == view.selected ? "> " : "  ") + entries[i].title;
    if (!entries[i].author.empty()) line += " - by " + entries[i].author;
    lines.push_back(shownText(line));
  }
  lines.emplace_back("");
  lines.push_back(std::string(shelfHelp[0]) + " " + std::string(shelfHelp[1]));
  return lines;
}

}  // namespace tale::shelf
