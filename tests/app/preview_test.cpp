#include "app/preview.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sstream>

#include "app/preview_build.h"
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

// What a run of the preview does, a wait at a time: presses its keys, one a wait; at each wait
// without a key makes the next of its edits of the sources and lets the time pass; ends the
// run at the start of wait `endAt` (from 1; 0 never).
struct RunScript {
  std::vector<pc::KeyStroke> keys;
  std::vector<std::function<void()>> edits;
  size_t endAt = 0;
};

// What the one host of a preview was shown and told.
struct Shown {
  size_t hostsMade = 0;
  std::vector<std::vector<std::string>> runs;  // the text of each screen, a run at a time
  std::vector<std::string> titles;             // of each run after the first
  std::vector<std::string> notes;
};

class EditingHost : public frontend::ReadingHost {
 public:
  EditingHost(pc::Machine& machine, Shown& shown, std::deque<RunScript> scripts)
      : shown_(shown), scripts_(std::move(scripts)) {
    showMachine(machine, {});
    shown_.titles.clear();
  }
  void showMachine(pc::Machine& machine, const std::string& title) override {
    machine_ = &machine;
    shown_.titles.push_back(title);
    shown_.runs.emplace_back();
    script_ = scripts_.front();
    scripts_.pop_front();
    next_ = 0;
    edit_ = 0;
  }
  void showNote(const std::string& note) override { shown_.notes.push_back(note); }
  pc::Clock::time_point now() override { return time_; }
  void beginKeyWait(pc::KeyWait) override {
    std::vector<std::string>& screens = shown_.runs.back();
    screens.push_back(screen::textGridText(machine_->text.shadowGrid()));
    if (screens.size() == script_.endAt) throw pc::ProgramExit{7};
  }
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override {
    if (next_ < script_.keys.size()) {
      keys.push(script_.keys[next_++]);
      return;
    }
    if (edit_ < script_.edits.size()) script_.edits[edit_++]();
    time_ = std::min(deadline, time_ + std::chrono::milliseconds(20));
  }

 private:
  Shown& shown_;
  std::deque<RunScript> scripts_;
  pc::Machine* machine_ = nullptr;
  RunScript script_;
  pc::Clock::time_point time_{};
  size_t next_ = 0;
  size_t edit_ = 0;
};

TEST(Preview, ASavedChangeRebuildsTheStoryOnThePageBeingReadInTheSameHost) {
  testing::TempFolder src;
  src.write("credits.txt", "Title\nMe\nThird\n");
  src.write("banner.txt", "end\n");
  src.write("A.txt", "rects 1,1 5,5\nend\n");
  src.write("story.txt", "]A[First page.\n]A[Second page.\n");
  // The monitor question, the title screen, then the first page, where the author saves with
  // an error (the run goes on) and then saves it mended, with a new title.
  std::deque<RunScript> scripts = {{{n, space},
                                    {[&] { src.write("story.txt", "]A[Caf€.\n]A[Na\xEFve.\n"); },
                                     [&] {
                                       src.write("credits.txt", "Mended\nMe\nThird\n");
                                       src.write("story.txt", "]A[Mended page.\n]A[Second page.\n");
                                     }},
                                    0},
                                   {{}, {}, 1}};
  Shown shown;
  auto makeHost = [&](pc::Machine& machine,
                      pc::StorySource&) -> std::unique_ptr<frontend::ReadingHost> {
    ++shown.hostsMade;
    return std::make_unique<EditingHost>(machine, shown, scripts);
  };
  std::ostringstream err;
  EXPECT_EQ(runPreview(src.path(), display::DisplayChoice{}, makeHost, err), 7);
  const std::string first =
      "story.txt:1:7: error: '€' (U+20AC) is not a character of the screen's "
      "code page 437";
  EXPECT_EQ(err.str().find((src / first).string() + "\n"), 0u) << err.str();
  EXPECT_EQ(shown.hostsMade, 1u) << "the window was made anew for the rebuild";
  // The failed build's first error stays on the screen until the good build comes.
  EXPECT_EQ(shown.notes, (std::vector<std::string>{first + " (and 1 more)", ""}));
  EXPECT_EQ(shown.titles, (std::vector<std::string>{"Mended"}));
  ASSERT_EQ(shown.runs.size(), 2u);  // the build with the error made no new run
  ASSERT_EQ(shown.runs[0].size(), 3u);
  EXPECT_NE(shown.runs[0][2].find("First page."), std::string::npos);
  // The new run shows nothing before the page that was being read.
  ASSERT_EQ(shown.runs[1].size(), 1u);
  EXPECT_NE(shown.runs[1][0].find("Mended page."), std::string::npos) << shown.runs[1][0];
}

TEST(PreviewBuild, AFailedBuildIsNotedByItsFirstError) {
  testing::TempFolder src;
  src.write("HILL.txt", "rects 1,1 5,5\npolyine 3,3 4,4\nend\n");
  std::ostringstream err;
  PreviewBuild picture = buildPreview(src / "HILL.txt", err);
  EXPECT_FALSE(picture.files);
  EXPECT_EQ(picture.note.rfind("HILL.txt:2:", 0), 0u) << picture.note;
  EXPECT_EQ(err.str().rfind((src / "HILL.txt").string() + ":2:", 0), 0u) << err.str();

  PreviewBuild missing = buildPreview(src / "GONE.txt", err);
  EXPECT_FALSE(missing.files);
  EXPECT_EQ(missing.note.rfind("cannot read '", 0), 0u) << missing.note;

  src.write("HILL.txt", "rects 1,1 5,5\nend\n");
  PreviewBuild mended = buildPreview(src / "HILL.txt", err);
  ASSERT_TRUE(mended.files);
  EXPECT_TRUE(mended.note.empty());
}

TEST(Preview, SourcesThatCannotBeReadAreOneLine) {
  std::ostringstream out, err;
  EXPECT_EQ(runPreviewCommand({"/nonexistent/src"}, out, err), 2);
  EXPECT_EQ(err.str(), "tale preview: cannot read '/nonexistent/src': no such file or folder\n");

  // A built story is read by tale itself: its source is what a preview builds.
  testing::TempFolder built;
  built.write("story", "A story.\r");
  std::ostringstream storyErr;
  EXPECT_EQ(runPreviewCommand({built.path().string()}, out, storyErr), 2);
  EXPECT_NE(storyErr.str().find("is a story folder, not a story's source"), std::string::npos)
      << storyErr.str();
}

}  // namespace
}  // namespace tale::app
