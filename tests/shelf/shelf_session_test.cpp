/*
 * Runs the shelf's main loop against a scripted screen instead of a real one. The script feeds
 * keys and dropped paths one step at a time, while the screen records each selection shown and
 * each time it gave way. The callbacks stand in for reading a story: an empty result returns to
 * the shelf, and a number ends it with that status.
 */
#include "shelf/shelf_session.h"

#include <gtest/gtest.h>

#include <deque>

#include "pc/key_table.h"

namespace tale::shelf {
namespace {

// Keys and drops in a script; what the shelf showed, in order.
class ScriptedScreen final : public ShelfScreen {
 public:
  struct Step {
    std::optional<std::string> key;  // a key name, or none for a drop or the end
    std::optional<std::filesystem::path> dropped;
  };
  explicit ScriptedScreen(std::deque<Step> steps) : steps_(std::move(steps)) {}

  void show(const ShelfView& view) override { shown.push_back(view.selected); }
  // No key means either a drop, which takeDropped then hands over, or the end of the script. Each
  // step replaces dropped_, so a path not taken before the next step is lost.
  std::optional<pc::KeyStroke> nextKey() override {
    if (steps_.empty()) return std::nullopt;
    Step step = steps_.front();
    steps_.pop_front();
    dropped_ = step.dropped;
    if (!step.key) return std::nullopt;
    return pc::keyStrokeForName(*step.key);
  }
  std::optional<std::filesystem::path> takeDropped() override {
    auto d = dropped_;
    // Cleared so that a drop is delivered once: at the end of the script nextKey leaves dropped_
    // alone, and an old path would be opened again.
    dropped_.reset();
    return d;
  }
  void giveWayToStory() override { ++givenWay; }
  size_t columns() const override { return columnCount; }

  std::vector<size_t> shown;
  size_t columnCount = 1;
  int givenWay = 0;

 private:
  std::deque<Step> steps_;
  std::optional<std::filesystem::path> dropped_;
};

ShelfScan twoStories() {
  ShelfScan scan;
  scan.entries.push_back({"a", "a", "Alpha", "", nullptr});
  scan.entries.push_back({"b", "b", "Beta", "", nullptr});
  return scan;
}

TEST(ShelfSession, OpensThePickedStoryAndWhatIsDroppedThenComesBack) {
  const ShelfScan scan = twoStories();
  ScriptedScreen screen({{"down", {}}, {"enter", {}}, {{}, "/some/story.zip"}, {"esc", {}}});
  std::vector<std::string> read;
  const int status = runShelf(
      "h", scan, screen,
      [&](const ShelfEntry& entry) -> std::optional<int> {
        read.push_back(entry.title);
        return std::nullopt;
      },
      [&](const std::filesystem::path& dropped) -> std::optional<int> {
        read.push_back(dropped.string());
        return std::nullopt;
      });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read, (std::vector<std::string>{"Beta", "/some/story.zip"}));
  // Shown at the start, after down, after the story and after the drop; esc leaves without another
  // show.
  EXPECT_EQ(screen.shown, (std::vector<size_t>{0, 1, 1, 1}));
  EXPECT_EQ(screen.givenWay, 2);
}

// The screen's rows, as it shows them, are the rows the arrows move by.
TEST(ShelfSession, UpAndDownGoByTheRowsTheScreenShows) {
  ShelfScan scan = twoStories();
  scan.entries.push_back({"c", "c", "Gamma", "", nullptr});
  ScriptedScreen screen({{"down", {}}, {"right", {}}, {"up", {}}, {"enter", {}}});
  screen.columnCount = 2;
  std::vector<std::string> read;
  runShelf("h", scan, screen, [&](const ShelfEntry& entry) -> std::optional<int> {
    read.push_back(entry.title);
    return 0;
  });
  // Two columns put Gamma alone in the second row: down goes from 0 to 2, right has nowhere to go,
  // and up returns to 0. The callback's 0 ends the shelf, so no fifth show follows.
  EXPECT_EQ(screen.shown, (std::vector<size_t>{0, 2, 2, 0}));
  EXPECT_EQ(read, (std::vector<std::string>{"Alpha"}));
}

TEST(ShelfSession, AStoryEndedOtherwiseEndsTheShelfWithItsStatus) {
  const ShelfScan scan = twoStories();
  ScriptedScreen screen({{"enter", {}}, {"esc", {}}});
  // Had the shelf gone on after the story, the esc left in the script would have ended it with 0
  // instead.
  EXPECT_EQ(
      runShelf("h", scan, screen, [](const ShelfEntry&) -> std::optional<int> { return 130; }),
      130);
  // With no steps there is neither key nor drop, which ends the shelf with status 0.
  ScriptedScreen ends({});
  EXPECT_EQ(runShelf("h", scan, ends, [](const ShelfEntry&) { return std::nullopt; }), 0);
}

}  // namespace
}  // namespace tale::shelf
