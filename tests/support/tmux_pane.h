// A terminal of the test's own: a tmux pane (80 x 24 unless asked) on a server of its own, keys
// sent to it as a user types them, its screen read back as text.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/wait_until.h"

namespace tale::testing {

// What `command` wrote on standard output and standard error, when it has ended.
inline std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

inline std::string singleQuoted(const std::string& s) {
  return "'" + s + "'";
}

inline bool haveTmux() {
  return !commandOutput("command -v tmux").empty();
}

class TmuxPane {
 public:
  explicit TmuxPane(const std::string& shellCommand, int columns = 80, int rows = 24)
      : socket_("tale-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++)) {
    commandOutput(tmux() + " new-session -d -x " + std::to_string(columns) + " -y " +
                  std::to_string(rows) + " " + singleQuoted(shellCommand));
  }
  ~TmuxPane() { commandOutput(tmux() + " kill-server"); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  void keys(const std::string& keys) { commandOutput(tmux() + " send-keys " + keys); }
  // Types `line` into the pane's shell and presses Enter.
  void typeLine(const std::string& line) {
    commandOutput(tmux() + " send-keys -l " + singleQuoted(line));
    keys("Enter");
  }
  // The process that the pane's shell runs, once there is one.
  std::string childPid() {
    std::string shell = commandOutput(tmux() + " display-message -p '#{pane_pid}'");
    shell.erase(shell.find_last_not_of('\n') + 1);
    std::string child;
    waitUntil([&] { return !(child = commandOutput("pgrep -P " + shell)).empty(); });
    child.erase(child.find_last_not_of('\n') + 1);
    return child;
  }
  std::string capture() { return commandOutput(tmux() + " capture-pane -p"); }
  // The pane with its colours, as SGR sequences before the characters they colour, and the
  // blanks at the ends of its rows, which show colours too.
  std::string captureColours() { return commandOutput(tmux() + " capture-pane -p -e -N"); }
  // What the pane says of itself: "1 0" for the alternate screen and the cursor hidden.
  std::string screenAndCursor() {
    return commandOutput(tmux() + " display-message -p '#{alternate_on} #{cursor_flag}'");
  }
  // Waits until the pane shows `text`; gives the last capture.
  std::string waitFor(const std::string& text) {
    std::string screen;
    waitUntil([&] { return (screen = capture()).find(text) != std::string::npos; });
    return screen;
  }

 private:
  std::string tmux() const { return "tmux -L " + socket_; }
  static inline int counter_ = 0;
  std::string socket_;
};

}  // namespace tale::testing
