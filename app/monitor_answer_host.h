// A host that answers the CGA's monitor question itself, from the settings, before anything
// of it is shown: the question's key wait is passed over and the answer typed. Every later
// wait goes to the host it wraps.
#pragma once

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

// The program on `host` with the command tail `tail`, the monitor question answered before it is
// shown where `display` gives the answer: its exit status.
int runProgramOn(pc::Machine& machine, pc::Host& host, const display::DisplayChoice& display,
                 const std::string& tail);

}  // namespace tale::app
