#include "app/preview_host.h"

#include <algorithm>

namespace tale::app {

namespace {

// How long a wait goes on before the sources are looked at again: a save is seen within it,
// for waking a hundred times a second, which costs an idle preview under 1% of a core.
constexpr auto slice = std::chrono::milliseconds(10);

}  // namespace

void PreviewHost::beginKeyWait(pc::KeyWait kind) {
  ++waits_;
  if (!replaying()) shown_.beginKeyWait(kind);
}

void PreviewHost::waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) {
  if (replaying()) {
    const pc::KeyStroke key = replay_[pressed_.size()];
    keys.push(key);
    pressed_.push_back(key);
    recordedWait_ = waits_;
    return;
  }
  for (;;) {
    shown_.waitForInput(keys, std::min(deadline, shown_.now() + slice));
    if (auto key = keys.peek(); key && recordedWait_ != waits_) {
      pressed_.push_back(*key);
      recordedWait_ = waits_;
    }
    if (!keys.empty() || shown_.now() >= deadline) return;
    if (sourcesChanged_()) throw SourcesChanged{};
  }
}

}  // namespace tale::app
