#include "tools/story_export.h"

#include <exception>
#include <optional>

#include "base/interruption.h"
#include "display/display_profile.h"
#include "pc/host.h"
#include "pc/key_table.h"
#include "pc/machine.h"
#include "reader/reader.h"
#include "story/disk_folder.h"

namespace tale::tools {

namespace {

// Presses the keys of a reading through and hands on each screen. Time never passes: every
// wait is answered at once, so a blinking cursor is never drawn into an image.
class ExportHost : public pc::Host {
 public:
  ExportHost(const pc::Machine& machine, const ExportSettings& settings, const PageSink& sink)
      : machine_(machine),
        settings_(settings),
        profile_(display::displayProfile(settings.display)),
        sink_(sink) {}

  pc::Clock::time_point now() override { return {}; }

  void beginKeyWait(pc::KeyWait) override {
    throwIfInterrupted();
    // Counted before the limit is tested: with maxWaits at 3, three waits pass and the fourth ends
    // the reading with waits_ at 4, which is how capped knows. The monitor question counts as a
    // wait but its screen is not handed on.
    ++waits_;
    if (waits_ > settings_.maxWaits) throw pc::ProgramExit{0};
    if (atQuestion()) return;
    if (Result<void> handedOn = sink_(machine_.video, machine_.text.shadowGrid()); !handedOn) {
      // Kept before the throw, because ProgramExit carries only a number and the message would be
      // lost.
      pageFailure_ = handedOn.error();
      throw pc::ProgramExit{1};
    }
  }

  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point) override {
    throwIfInterrupted();
    if (!keys.empty()) return;
    char key = ' ';
    if (atQuestion()) key = profile_.monitorAnswer();
    keys.push(*pc::keyStrokeForCharacter(key));
  }

  size_t waits() const { return waits_; }
  bool capped() const { return waits_ > settings_.maxWaits; }
  const std::optional<Failure>& pageFailure() const { return pageFailure_; }

 private:
  // The monitor question, where the reader asks it, is the first wait.
  bool atQuestion() const { return waits_ == 1 && profile_.asksMonitorQuestion; }

  // These are references: the machine, settings, profile and sink must outlive the host. The
  // machine's screen is read afresh at each wait.
  const pc::Machine& machine_;
  const ExportSettings& settings_;
  const display::DisplayProfile& profile_;
  const PageSink& sink_;
  size_t waits_ = 0;
  std::optional<Failure> pageFailure_;
};

}  // namespace

screen::ScreenOptions exportedScreenOptions(const ExportSettings& settings) {
  screen::ScreenOptions options = settings.screen;
  // Exported images have no border, whatever the settings ask for.
  options.border = false;
  return options;
}

Result<ExportOutcome> readStoryThrough(const std::filesystem::path& folder,
                                       const ExportSettings& settings, const PageSink& sink) {
  return readStoryThrough(story::diskFolder(folder), settings, sink);
}

Result<ExportOutcome> readStoryThrough(std::shared_ptr<pc::StorySource> story,
                                       const ExportSettings& settings, const PageSink& sink) {
  ExportOutcome outcome;
  pc::MachineConfig config = display::machineConfigFor(display::displayProfile(settings.display));
  config.story = std::move(story);
  try {
    pc::Machine machine(config);
    ExportHost host(machine, settings, sink);
    reader::runProgram(machine, host, settings.commandTail);
    if (host.pageFailure()) return *host.pageFailure();
    outcome.waits = host.waits();
    outcome.finished = !host.capped();
  } catch (const std::exception& failure) {
    return Failure{failure.what()};
  }
  return outcome;
}

}  // namespace tale::tools
