/*
 * Runs the reading program on a SpeakingHost and checks, in order, what its voice is asked to do.
 * readAloud puts the pieces together: a ScriptedHost supplies the keys, a RecordingVoice enters
 * its calls in the run's list, and a string stream collects the lines meant for the user. Both
 * tests then compare the list and the notes with what is expected.
 */
#include "frontend/speech/speaking_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pc/key_table.h"
#include "pc/machine.h"
#include "reader/reader.h"
#include "story/disk_folder.h"
#include "support/fake_host.h"
#include "support/temp_folder.h"

namespace tale::frontend::speech {
namespace {

// What a voice was asked, in order; its say fails from the `failFrom`th on.
class RecordingVoice final : public Voice {
 public:
  // With failFrom 0 no say fails. Otherwise the count starts at 1, so 2 lets the first say through
  // and fails each later one, which is then not recorded.
  explicit RecordingVoice(std::vector<std::string>& asked, size_t failFrom = 0)
      : asked_(asked), failFrom_(failFrom) {}
  Result<void> say(const std::string& text) override {
    ++says_;
    if (failFrom_ != 0 && says_ >= failFrom_) return Failure{"the speech service went away"};
    asked_.push_back("say " + text);
    return {};
  }
  void stop() override { asked_.push_back("stop"); }
  std::string_view service() const override { return "recording"; }

 private:
  std::vector<std::string>& asked_;
  size_t failFrom_;
  size_t says_ = 0;
};

// The fake host as a front end's host: the keys of a test, no screen.
class ScriptedHost final : public ReadingHost {
 public:
  explicit ScriptedHost(const std::vector<std::string>& keys) {
    // The name must be one that keyStrokeForName knows, as its result is dereferenced at once. The
    // empty delay lets each key come without waiting.
    for (const std::string& name : keys) fake_.script.push_back({*pc::keyStrokeForName(name), {}});
  }
  pc::Clock::time_point now() override { return fake_.now(); }
  void beginKeyWait(pc::KeyWait kind) override { fake_.beginKeyWait(kind); }
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override {
    fake_.waitForInput(keys, deadline);
  }
  void showMachine(pc::Machine&, const std::string&) override {}
  void showNote(const std::string&) override {}

 private:
  testing::FakeHost fake_;
};

struct SpokenRun {
  std::vector<std::string> asked;
  std::string notes;
};

SpokenRun readAloud(const testing::TempFolder& story, const std::vector<std::string>& keys,
                    size_t failFrom = 0) {
  // Declared before the host because the voice keeps a reference to its list and must not outlive
  // it.
  SpokenRun run;
  std::ostringstream notes;
  pc::MachineConfig config{story::diskFolder(story.path())};
  pc::Machine machine(config);
  SpeakingHost host(std::make_unique<ScriptedHost>(keys), machine,
                    std::make_shared<RecordingVoice>(run.asked, failFrom), &notes);
  reader::runProgram(machine, host, "");
  run.notes = notes.str();
  return run;
}

TEST(SpeakingHost, SaysEachScreenAndAKeyCutsItShort) {
  testing::TempFolder story;
  story.write("P.PIC", "\xFF");
  story.write("story", "]P[Moss sat.]P[]P[Home.");
  // Four keys for five waits: the question, the title screen, "Moss sat.", the picture and
  // "Home.". The last wait finds no key, so no stop follows its words. The story has no credits
  // file, so the title screen names no title or author.
  const SpokenRun run = readAloud(story, {"n", "space", "space", "space"});
  const std::vector<std::string> asked = {
      "say Are you using an RGB monitor? (Y/N)",
      "stop",
      std::string("say With a little help from Quenlow-Dantry. Press ANY key to go to next "
                  "page. You may press ESC to QUIT at any time."),
      "stop",
      "say Moss sat.",
      "stop",
      // A picture alone says nothing, and what was said before it stays cut short.
      "stop",
      "stop",
      "say Home. THE END",
  };
  EXPECT_EQ(run.asked, asked);
  EXPECT_EQ(run.notes, "");
}

TEST(SpeakingHost, AVoiceThatGoesAwayEndsSpeechWithOneLineAndTheReadingGoesOn) {
  testing::TempFolder story;
  story.write("story", "Moss sat.");
  // The question is spoken and "n" stops it; the title screen's say is the second and fails. Two
  // keys still follow, yet the voice gets no further stop, and the note appears only once.
  const SpokenRun run = readAloud(story, {"n", "space", "enter"}, 2);
  EXPECT_EQ(run.asked,
            (std::vector<std::string>{"say Are you using an RGB monitor? (Y/N)", "stop"}));
  EXPECT_EQ(run.notes, "tale: speech ends: the speech service went away\n");
}

}  // namespace
}  // namespace tale::frontend::speech
