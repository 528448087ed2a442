// A front end's hosts that read each screen aloud: at every wait for a key the words of the
// screen are said, and a key cuts short what is being said (the page it turns is said next;
// ESC, which ends the story, leaves the voice silent until the next screen). A voice that goes
// away ends speech with one line, and the reading goes on.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "frontend/frontend_session.h"
#include "frontend/reading_host.h"
#include "frontend/speech/speech_module.h"

namespace tale::frontend::speech {

class SpeakingHost final : public ReadingHost {
 public:
  SpeakingHost(std::unique_ptr<ReadingHost> shown, pc::Machine& machine,
               std::shared_ptr<Voice> voice, std::ostream* notes);

  pc::Clock::time_point now() override { return shown_->now(); }
  void beginKeyWait(pc::KeyWait kind) override;
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override;
  void showMachine(pc::Machine& machine, const std::string& title) override;
  void showNote(const std::string& note) override { shown_->showNote(note); }
  std::optional<std::filesystem::path> takeDropped() override { return shown_->takeDropped(); }

 private:
  std::unique_ptr<ReadingHost> shown_;
  const pc::Machine* machine_;
  std::shared_ptr<Voice> voice_;  // none once it went away
  std::ostream* notes_;
};

// The session whose hosts are `shown`'s, read aloud by `voice`; its shelf is `shown`'s own.
std::unique_ptr<FrontendSession> speakingSession(std::unique_ptr<FrontendSession> shown,
                                                 std::shared_ptr<Voice> voice, std::ostream* notes);

}  // namespace tale::frontend::speech
