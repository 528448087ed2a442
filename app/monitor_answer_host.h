// A host that answers the CGA's monitor question itself, from the settings (or the reader's
// answer earlier in the run), before anything of it is shown: the question's key wait is
// passed over and the answer typed. Every later wait goes to the host it wraps.
#pragma once

#include <optional>
#include <string>

#include "display/display_profile.h"
#include "pc/host.h"
#include "pc/key_buffer.h"
#include "pc/machine.h"

namespace tale::app {

class MonitorAnswerHost final : public pc::Host {
 public:
  MonitorAnswerHost(pc::Host& inner, pc::KeyStroke answer) : inner_(inner), answer_(answer) {}

  pc::Clock::time_point now() override { return inner_.now(); }
  void beginKeyWait(pc::KeyWait kind) override {
    if (answered_) inner_.beginKeyWait(kind);
  }
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override {
    if (answered_) {
      inner_.waitForInput(keys, deadline);
      return;
    }
    answered_ = true;
    keys.push(answer_);
  }

 private:
  pc::Host& inner_;
  pc::KeyStroke answer_;
  bool answered_ = false;
};

// A host that notes the reader's answer to the monitor question: the first key of the run,
// which on a machine that asks is the answer. Every wait goes to the host it wraps.
class MonitorQuestionWatch final : public pc::Host {
 public:
  explicit MonitorQuestionWatch(pc::Host& inner) : inner_(inner) {}

  pc::Clock::time_point now() override { return inner_.now(); }
  void beginKeyWait(pc::KeyWait kind) override { inner_.beginKeyWait(kind); }
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override;
  // The key that answered, once it came.
  std::optional<pc::KeyStroke> answer() const { return answer_; }

 private:
  pc::Host& inner_;
  std::optional<pc::KeyStroke> answer_;
};

// The display that the answer `key` gives on `display`'s machine: Y for the RGB monitor, any
// other key composite.
display::DisplayChoice answeredBy(const display::DisplayChoice& display, pc::KeyStroke key);

// The program on `host` with the command tail `tail`, the monitor question answered before it is
// shown where `display` gives the answer: its exit status. Where the reader is asked and
// `answered` is given, the display the reader's answer chose is put there.
int runProgramOn(pc::Machine& machine, pc::Host& host, const display::DisplayChoice& display,
                 const std::string& tail,
                 std::optional<display::DisplayChoice>* answered = nullptr);

}  // namespace tale::app
