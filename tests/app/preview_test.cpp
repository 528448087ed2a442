#include "app/preview.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sstream>

#include "app/preview_host.h"
#include "screen/cp437.h"
#include "support/fake_host.h"
#include "support/temp_folder.h"

namespace tale::app {
namespace {

const pc::KeyStroke n{0x31, 'n'}, space{0x39, ' '};

TEST(PreviewHost, ReplaysTheKeysOfTheRunBeforeUnseenThenWatches) {
  testing::FakeHost shown({space});
  bool changed = false;
  PreviewHost host(shown, [&] { return changed; }, {n, n});
  pc::KeyBuffer keys;
  for (int wait = 0; wait < 2; ++wait) {
    host.beginKeyWait(pc::KeyWait::plain);
    host.waitForInput(keys, pc::Clock::time_point::max());
    EXPECT_EQ(keys.read(), n);
  }
  EXPECT_TRUE(shown.waits.empty());  // the replayed screens are never shown
  host.beginKeyWait(pc::KeyWait::plain);
  host.waitForInput(keys, pc::Clock::time_point::max());
  EXPECT_EQ(keys.read(), space);
  EXPECT_EQ(shown.waits.size(), 1u);
  EXPECT_EQ(host.keysPressed(), (std::vector<pc::KeyStroke>{n, n, space}));

  // No key comes; the sources change meanwhile.
  shown.script.push_back({space, std::chrono::hours(1)});
  host.beginKeyWait(pc::KeyWait::plain);
  changed = true;
  EXPECT_THROW(host.waitForInput(keys, pc::Clock::time_point::max()), SourcesChanged);
  EXPECT_TRUE(keys.empty());
}

// Presses its keys, one a wait; at each wait without a key it makes the next of its edits of
// the sources and lets the time pass; it ends the run at the start of wait `endAt` (from 1).
class EditingHost : public pc::Host {
 public:
  EditingHost(pc::Machine& machine, std::vector<std::string>& shownText,
              std::vector<pc::KeyStroke> keys, std::vector<std::function<void()>> edits,
              size_t endAt)
      : shownText(shownText),
        machine_(machine),
        keys_(std::move(keys)),
        edits_(std::move(edits)),
        endAt_(endAt) {}
  pc::Clock::time_point now() override { return time_; }
  void beginKeyWait(pc::KeyWait) override {
    shownText.push_back(screen::textGridText(machine_.text.shadowGrid()));
    if (shownText.size() == endAt_) throw pc::ProgramExit{7};
  }
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override {
    if (next_ < keys_.size()) {
      keys.push(keys_[next_++]);
      return;
    }
    if (edit_ < edits_.size()) edits_[edit_++]();
    time_ = std::min(deadline, time_ + std::chrono::milliseconds(20));
  }
  std::vector<std::string>& shownText;  // the text of each screen shown

 private:
  pc::Machine& machine_;
  std::vector<pc::KeyStroke> keys_;
  std::vector<std::function<void()>> edits_;
  size_t endAt_;
  pc::Clock::time_point time_{};
  size_t next_ = 0;
  size_t edit_ = 0;
};

TEST(Preview, ASavedChangeRebuildsTheStoryOnThePageBeingRead) {
  testing::TempFolder src;
  src.write("credits.txt", "Title\nMe\nThird\n");
  src.write("banner.txt", "end\n");
  src.write("A.txt", "rects 1,1 5,5\nend\n");
  src.write("story.txt", "]A[First page.\n]A[Second page.\n");
  std::deque<std::vector<std::string>> runs;  // the screens each run showed
  auto makeHost = [&](pc::Machine& machine, pc::StorySource&) -> std::unique_ptr<pc::Host> {
    std::vector<std::string>& shown = runs.emplace_back();
    if (runs.size() == 1) {
      // The monitor question, the title screen, then the first page, where the author saves
      // with an error (the run goes on) and then saves it mended.
      return std::make_unique<EditingHost>(
          machine, shown, std::vector{n, space},
          std::vector<std::function<void()>>{
              [&] { src.write("story.txt", "]A[Caf€.\n"); },
              [&] { src.write("story.txt", "]A[Mended page.\n]A[Second page.\n"); }},
          0);
    }
    return std::make_unique<EditingHost>(machine, shown, std::vector<pc::KeyStroke>{},
                                         std::vector<std::function<void()>>{}, 1);
  };
  std::ostringstream err;
  EXPECT_EQ(runPreview(src.path(), pc::MachineKind::cga, makeHost, err), 7);
  EXPECT_EQ(err.str(), (src / "story.txt").string() +
                           ":1:7: error: '€' (U+20AC) is not a character of the screen's code "
                           "page 437\n");
  ASSERT_EQ(runs.size(), 2u);  // the build with the error made no new run
  ASSERT_EQ(runs[0].size(), 3u);
  EXPECT_NE(runs[0][2].find("First page."), std::string::npos);
  // The new run shows nothing before the page that was being read.
  ASSERT_EQ(runs[1].size(), 1u);
  EXPECT_NE(runs[1][0].find("Mended page."), std::string::npos) << runs[1][0];
}

TEST(Preview, SourcesThatCannotBeReadAreOneLine) {
  std::ostringstream out, err;
  EXPECT_EQ(runPreviewCommand({"/nonexistent/src"}, out, err), 1);
  EXPECT_EQ(err.str(), "tale preview: cannot read '/nonexistent/src': no such file or folder\n");
}

}  // namespace
}  // namespace tale::app
