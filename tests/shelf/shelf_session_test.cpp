#include "shelf/shelf_session.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pc/key_table.h"
#include "support/temp_folder.h"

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

  void show(const ShelfView& view) override {
    shown.push_back(view.selected);
    notices.push_back(view.notice);
    titles.clear();
    for (const ShelfEntry& entry : view.scan.entries) titles.push_back(entry.title);
  }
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
    dropped_.reset();
    return d;
  }
  void giveWayToStory() override { ++givenWay; }
  size_t columns() const override { return columnCount; }

  std::vector<size_t> shown;
  std::vector<std::string> notices;
  std::vector<std::string> titles;  // as last shown
  size_t columnCount = 1;
  int givenWay = 0;

 private:
  std::deque<Step> steps_;
  std::optional<std::filesystem::path> dropped_;
};

// Three stories on disk, each a story file alone.
class ShelfOnDisk {
 public:
  ShelfOnDisk() {
    for (const std::string name : {"a", "b", "c"}) folder_.write(name + "/story", "Once.\r");
  }
  ShelfScan scan(size_t stories) const {
    ShelfScan scan;
    const std::string titles[] = {"Alpha", "Beta", "Gamma"};
    for (size_t i = 0; i < stories; ++i) {
      const std::string name(1, static_cast<char>('a' + i));
      const std::filesystem::path path = folder_ / name;
      scan.entries.push_back({path, name, titles[i], "", storyOnDisk(path), goneFromDisk(path)});
    }
    return scan;
  }
  const testing::TempFolder& folder() const { return folder_; }

 private:
  testing::TempFolder folder_;
};

using Opened = std::shared_ptr<pc::StorySource>;

TEST(ShelfSession, OpensThePickedStoryAndWhatIsDroppedThenComesBack) {
  const ShelfOnDisk disk;
  const ShelfScan scan = disk.scan(2);
  ScriptedScreen screen({{"down", {}}, {"enter", {}}, {{}, "/some/story.zip"}, {"esc", {}}});
  std::vector<std::string> read;
  const int status = runShelf(
      "h", scan, screen,
      [&](const ShelfEntry& entry, const Opened& story) -> std::optional<int> {
        EXPECT_TRUE(story);
        read.push_back(entry.title);
        return std::nullopt;
      },
      [&](const std::filesystem::path& dropped) -> std::optional<int> {
        read.push_back(dropped.string());
        return std::nullopt;
      });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read, (std::vector<std::string>{"Beta", "/some/story.zip"}));
  EXPECT_EQ(screen.shown, (std::vector<size_t>{0, 1, 1, 1}));
  EXPECT_EQ(screen.givenWay, 2);
}

// The screen's rows, as it shows them, are the rows the arrows move by.
TEST(ShelfSession, UpAndDownGoByTheRowsTheScreenShows) {
  const ShelfOnDisk disk;
  const ShelfScan scan = disk.scan(3);
  ScriptedScreen screen({{"down", {}}, {"right", {}}, {"up", {}}, {"enter", {}}});
  screen.columnCount = 2;
  std::vector<std::string> read;
  runShelf("h", scan, screen, [&](const ShelfEntry& entry, const Opened&) -> std::optional<int> {
    read.push_back(entry.title);
    return 0;
  });
  EXPECT_EQ(screen.shown, (std::vector<size_t>{0, 2, 2, 0}));
  EXPECT_EQ(read, (std::vector<std::string>{"Alpha"}));
}

TEST(ShelfSession, AStoryEndedOtherwiseEndsTheShelfWithItsStatus) {
  const ShelfOnDisk disk;
  const ShelfScan scan = disk.scan(2);
  ScriptedScreen screen({{"enter", {}}, {"esc", {}}});
  EXPECT_EQ(runShelf("h", scan, screen,
                     [](const ShelfEntry&, const Opened&) -> std::optional<int> { return 130; }),
            130);
  ScriptedScreen ends({});
  EXPECT_EQ(
      runShelf("h", scan, ends, [](const ShelfEntry&, const Opened&) { return std::nullopt; }), 0);
}

// A story deleted (or emptied of its story file) while the shelf is shown is not read as an
// empty story: the shelf says so in one line, on the screen and in the notes, takes it off and
// stays.
TEST(ShelfSession, AStoryThatWentMeanwhileIsToldAndTakenOff) {
  const ShelfOnDisk disk;
  const ShelfScan scan = disk.scan(3);
  std::filesystem::remove_all(disk.folder() / "b");
  std::filesystem::remove(disk.folder() / "c/story");
  disk.folder().write("c/credits", std::string("Gamma\0x\0y\0", 11));
  ScriptedScreen screen({{"down", {}}, {"enter", {}}, {"enter", {}}, {"enter", {}}, {"esc", {}}});
  std::vector<std::string> read;
  std::ostringstream notes;
  const int status = runShelf(
      "h", scan, screen,
      [&](const ShelfEntry& entry, const Opened&) -> std::optional<int> {
        read.push_back(entry.title);
        return std::nullopt;
      },
      {}, &notes);
  EXPECT_EQ(status, 0);
  // Beta goes, Gamma takes its place and goes too; Alpha, picked then, is read.
  EXPECT_EQ(read, (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(screen.titles, (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(screen.notices,
            (std::vector<std::string>{"", "", "'b' is gone from the shelf: it was moved or deleted",
                                      "'c' can no longer be read: it holds no story file", ""}));
  EXPECT_EQ(notes.str(),
            "tale: shelf: 'b' is gone from the shelf: it was moved or deleted\n"
            "tale: shelf: 'c' can no longer be read: it holds no story file\n");
}

}  // namespace
}  // namespace tale::shelf
