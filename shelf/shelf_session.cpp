/*
 * Runs the shelf as a loop of showing, waiting and acting, and lays the same view out as lines of
 * text. runShelf() owns the scan and keeps a ShelfCursor beside it that knows only the titles, so
 * the two must stay in step by index. A story is opened just before it is read, and the status
 * that the reading gives, if any, ends the loop.
 */
#include "shelf/shelf_session.h"

#include <algorithm>
#include <cstddef>
#include <utility>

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

int runShelf(const std::string& heading, ShelfScan scan, ShelfScreen& screen,
             const StoryReading& read, const DropOpening& openDropped, std::ostream* notes) {
  ShelfCursor cursor(titlesOf(scan));
  std::string notice;
  for (;;) {
    // The exchange empties the notice as it is shown, so it lasts for one showing.
    screen.show({heading, scan, cursor.selected(), std::exchange(notice, {})});
    std::optional<pc::KeyStroke> key = screen.nextKey();
    // Set before press(), so that up and down move by the rows the user sees.
    cursor.setColumns(screen.columns());
    // The story to read: one tapped or clicked, or the one the cursor opened.
    std::optional<size_t> picked;
    if (!key) {
      picked = screen.takePicked();
      // An index outside the list counts as no pick, and a drop is looked for instead.
      if (!picked || *picked >= scan.entries.size()) {
        std::optional<std::filesystem::path> dropped = screen.takeDropped();
        if (!dropped || !openDropped) return 0;
        screen.giveWayToStory();
        if (std::optional<int> status = openDropped(*dropped)) return *status;
        continue;
      }
    } else {
      switch (cursor.press(*key)) {
        case ShelfAction::leave:
          return 0;
        case ShelfAction::open:
          picked = cursor.selected();
          break;
        case ShelfAction::none:
          break;
      }
    }
    if (!picked) continue;
    Result<std::shared_ptr<pc::StorySource>> story = openShelfStory(scan.entries[*picked]);
    if (!story) {
      notice = story.error().message;
      if (notes) *notes << "tale: shelf: " << notice << "\n";
      // Taken out of both lists at the same index, or the cursor would pick the wrong story from
      // here on.
      scan.entries.erase(scan.entries.begin() + static_cast<std::ptrdiff_t>(*picked));
      cursor.remove(*picked);
      continue;
    }
    screen.giveWayToStory();
    if (std::optional<int> status = read(scan.entries[*picked], std::move(*story))) return *status;
  }
}

std::vector<std::string> shelfLines(const ShelfView& view, size_t rows) {
  // Names and credits as the terminal may show them.
  std::vector<std::string> lines = {shownText(view.heading), ""};
  const std::vector<ShelfEntry>& entries = view.scan.entries;
  // The heading, a blank line before and after the list, the notice and the help line.
  const size_t around = view.notice.empty() ? 4 : 5;
  // 25 rows without a notice leave 21 for stories; at least one is kept however few the rows.
  const size_t room = std::max<size_t>(rows > around ? rows - around : 1, 1);
  size_t first = 0;
  if (entries.size() > room) {
    // Puts the picked story near the middle, then keeps the lines full at the end of the list: of
    // 100 stories with room for 21, picking 50 starts at 40, and picking 99 starts at 79, not 89.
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
  if (!view.notice.empty()) lines.push_back(shownText(view.notice));
  lines.push_back(std::string(shelfHelp[0]) + " " + std::string(shelfHelp[1]));
  return lines;
}

}  // namespace tale::shelf
