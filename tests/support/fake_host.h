// A host for tests: scripted keys that arrive at given times on a manual clock. A wait with no
// key left to come ends the run, as the headless front end does; a blinking wait would
// otherwise never end.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "pc/host.h"
#include "pc/key_buffer.h"

namespace tale::testing {

struct ScriptedKey {
  pc::KeyStroke key;
  pc::Clock::duration at{};  // arrival, from the clock's start; 0 = at once
};

class FakeHost : public pc::Host {
 public:
  FakeHost() = default;
  explicit FakeHost(std::vector<pc::KeyStroke> keys) {
    for (const auto& k : keys) script.push_back({k, {}});
  }

  pc::Clock::time_point now() override { return time; }

  void beginKeyWait(pc::KeyWait kind) override {
    waits.push_back(kind);
    if (onWait) onWait(waits.size(), kind);
  }

  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override {
    ++sleeps;
    if (script.empty()) throw pc::ProgramExit{0};
    if (start + script.front().at <= deadline) {
      time = std::max(time, start + script.front().at);
      keys.push(script.front().key);
      script.pop_front();
      return;
    }
    time = std::max(time, deadline);
  }

  pc::Clock::time_point start{};
  pc::Clock::time_point time{};
  std::deque<ScriptedKey> script;
  std::vector<pc::KeyWait> waits;
  size_t sleeps = 0;
  // Called at the start of every key wait, with its number from 1 on.
  std::function<void(size_t, pc::KeyWait)> onWait;
};

}  // namespace tale::testing
