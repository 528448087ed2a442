/*
 * Wraps one front end's session and hosts in others that add speech, passing calls on to the
 * wrapped object. A key wait is shown first, then the words are read from the machine's text grid
 * and given to the voice. The session and its hosts share that voice, while the machine and the
 * notes stream are borrowed and must outlive their users.
 */
#include "frontend/speech/speaking_host.h"

#include <utility>

#include "frontend/speech/spoken_words.h"
#include "pc/key_buffer.h"

namespace tale::frontend::speech {

SpeakingHost::SpeakingHost(std::unique_ptr<ReadingHost> shown, pc::Machine& machine,
                           std::shared_ptr<Voice> voice, std::ostream* notes)
    : shown_(std::move(shown)), machine_(&machine), voice_(std::move(voice)), notes_(notes) {}

void SpeakingHost::beginKeyWait(pc::KeyWait kind) {
  shown_->beginKeyWait(kind);
  if (!voice_) return;
  const std::string text = spokenText(machine_->text.shadowGrid());
  // A screen without words still silences the voice, or the previous page would be heard over it.
  if (text.empty()) {
    voice_->stop();
    return;
  }
  if (Result<void> said = voice_->say(text); !said) {
    if (notes_) *notes_ << "tale: speech ends: " << said.error().message << "\n";
    // Later waits then skip speech, so this host writes the note once; the session keeps its own
    // share.
    voice_.reset();
  }
}

void SpeakingHost::waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) {
  // The wait may end at its deadline with no key, so only a buffer that grew stops the voice.
  const size_t before = keys.size();
  shown_->waitForInput(keys, deadline);
  if (voice_ && keys.size() > before) voice_->stop();
}

void SpeakingHost::showMachine(pc::Machine& machine, const std::string& title) {
  // The next key wait reads its words from this machine.
  machine_ = &machine;
  shown_->showMachine(machine, title);
}

namespace {

class SpeakingSession final : public FrontendSession {
 public:
  SpeakingSession(std::unique_ptr<FrontendSession> shown, std::shared_ptr<Voice> voice,
                  std::ostream* notes)
      : shown_(std::move(shown)), voice_(std::move(voice)), notes_(notes) {}

  std::unique_ptr<ReadingHost> makeHost(pc::Machine& machine, const std::string& title) override {
    return std::make_unique<SpeakingHost>(shown_->makeHost(machine, title), machine, voice_,
                                          notes_);
  }
  std::unique_ptr<shelf::ShelfScreen> makeShelf(display::DisplayKind display) override {
    return shown_->makeShelf(display);
  }

 private:
  std::unique_ptr<FrontendSession> shown_;
  std::shared_ptr<Voice> voice_;
  std::ostream* notes_;
};

}  // namespace

std::unique_ptr<FrontendSession> speakingSession(std::unique_ptr<FrontendSession> shown,
                                                 std::shared_ptr<Voice> voice,
                                                 std::ostream* notes) {
  return std::make_unique<SpeakingSession>(std::move(shown), std::move(voice), notes);
}

}  // namespace tale::frontend::speech
