// tale run in a window on a test's own X server, as its own process: keys pressed through the
// server as a user's would be, and its end waited for. It is killed if it still runs when this
// goes. Also what such tests look for in a window: the dots of a colour.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/x_client.h"
#include "support/x_server.h"

namespace tale::testing {

class WindowProcess {
 public:
  // Runs `tale` with `arguments` on `display`, standard input empty, its output into `log`; the
  // user's settings and window state out of its sight.
  WindowProcess(const std::filesystem::path& tale, const std::vector<std::string>& arguments,
                const std::string& display, const std::filesystem::path& log)
      : display_(display) {
    std::vector<std::string> words = {tale.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    pid_ = fork();
    if (pid_ != 0) return;
    setenv("DISPLAY", display.c_str(), 1);
    setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
    setenv("XDG_STATE_HOME", "/nonexistent", 1);
    // SDL and the X libraries keep some memory to the end, which is no leak of ours.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    if (!std::freopen("/dev/null", "r", stdin) || !std::freopen(log.c_str(), "w", stdout)) {
      _exit(127);
    }
    dup2(fileno(stdout), STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ~WindowProcess() {
    if (pid_ <= 0 || exitStatus_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  WindowProcess(const WindowProcess&) = delete;
  WindowProcess& operator=(const WindowProcess&) = delete;

  // `keys` as xdotool names them. With no window manager the keys go to the window under the
  // pointer, where they are sent.
  void press(const std::string& keys) const {
    std::system(("DISPLAY=" + display_ + " xdotool mousemove 512 384 key " + keys).c_str());
  }

  // Presses ESC until the reading ends (ESC ends a story; at THE END any key does): its exit
  // status, or none when it goes on.
  std::optional<int> end() {
    for (int attempt = 0; attempt < 10 && !exitStatus_; ++attempt) {
      press("Escape");
      exitStatus_ = waitForExit(pid_, std::chrono::seconds(1));
    }
    return exitStatus_;
  }

 private:
  std::string display_;
  pid_t pid_ = -1;
  std::optional<int> exitStatus_;
};

// Presses `key` on the window whose title holds `title` once it is there, and again until
// `shows` says the window shows what the key leads to: a key pressed before the window could
// take it is lost, however long the window takes to open on a machine under load. The window,
// or none when it never showed that within `limit`.
inline std::optional<Window> pressUntilShown(XClient& client, const WindowProcess& process,
                                             const std::string& title, const std::string& key,
                                             const std::function<bool(const ScreenShot&)>& shows,
                                             std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    std::optional<Window> window = client.findWindow(title);
    if (!window) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    process.press(key);
    if (client.waitFor(shows, std::chrono::seconds(3), window)) return window;
  }
  return std::nullopt;
}

// How many dots of `shot` are within a step or two of `want`.
inline int dotsNear(const ScreenShot& shot, std::array<int, 3> want) {
  int count = 0;
  for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
    bool near = true;
    for (size_t c = 0; c < 3; ++c) near = near && std::abs(shot.rgb[i + c] - want[c]) <= 3;
    count += near ? 1 : 0;
  }
  return count;
}

}  // namespace tale::testing
