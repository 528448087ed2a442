// The seam between the program and the host that runs it: where time passes, where the
// program waits for keys, and how a run ends from deep inside. Each front end (headless,
// terminal, window) implements it; tests use a fake with scripted keys and a manual clock.
#pragma once

#include <chrono>
#include <cstdint>

#include "base/export.h"

namespace tale::pc {

class KeyBuffer;

using Clock = std::chrono::steady_clock;

enum class KeyWait { plain, blinking };

class Host {
 public:
  virtual ~Host() = default;
  virtual Clock::time_point now() = 0;
  // The program begins to wait for a key: the screen is complete (the blinking cursor not yet
  // drawn). A front end presents it; the headless one also writes its dumps here.
  virtual void beginKeyWait(KeyWait kind) = 0;
  // Sleeps until a key has been put into `keys` or `deadline` has passed, showing any change
  // of the screen meanwhile. May end the run by throwing ProgramExit (window closed, keys
  // run out).
  virtual void waitForInput(KeyBuffer& keys, Clock::time_point deadline) = 0;
};

// Ends the run: thrown by exitProgram and by hosts, caught where the run was started, so that
// every front end can restore its terminal or close its window before the process ends. It is
// not a failure value like the tools' results: the end comes from deep inside the reading
// program (a DOS exit, a key wait that the host answers with a quit), where no caller between
// could do anything with a value but pass it up, and the program's operations keep the
// signatures the original gave them.
struct TALE_EXPORT ProgramExit {
  int status = 0;
};

}  // namespace tale::pc
