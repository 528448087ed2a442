// Waiting in a test for a condition, not for a time: the condition is asked again and again
// until it holds or a deadline passes. The deadlines are generous, as a loaded or small machine
// needs; a test that passes waits only as long as the condition takes.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tale::testing {

// How long a test waits for what a program shows (a window, a frame, a file, a line) before it
// gives up: long enough for a sanitizer build on two busy cores.
inline constexpr std::chrono::seconds showDeadline{60};

// Asks `holds` every `interval` until it says yes (true) or `limit` has passed (false).
inline bool waitUntil(const std::function<bool()>& holds,
                      std::chrono::milliseconds limit = showDeadline,
                      std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(interval);
  }
}

}  // namespace tale::testing
