// tale run in a window on a test's own X server, as its own process: keys pressed through the
// server as a user's would be, and its end waited for. It is killed if it still runs when this
// goes. Also what such tests look for in a window: the dots of a colour.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/wait_until.h"
#include "support/x_client.h"
#include "support/x_server.h"

extern char** environ;

namespace tale::testing {

// What a window process is started with beside its words.
struct WindowProcessOptions {
  std::vector<std::string> environment{};  // NAME=VALUE, over the test's own
  std::filesystem::path folder{};          // where it runs (F12 saves there); none: here
};

class WindowProcess {
 public:
  // Runs `program` (tale, or a window manager) with `arguments` on `display`, standard input
  // empty, its output and errors into `log`; the user's settings and window state out of its
  // sight unless `options` name others (the window state in a fresh folder of its own).
  WindowProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::string& display, const std::filesystem::path& log,
                const WindowProcessOptions& options = {})
      : display_(display), log_(log) {
    // Everything the child needs is made before the fork: between fork and exec it only
    // opens, duplicates and executes, which allocate nothing.
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // A window state of its own, which tale makes and which goes with this.
    std::string state = (std::filesystem::temp_directory_path() / "tale-state-XXXXXX").string();
    if (mkdtemp(state.data()) != nullptr) state_ = state;
    std::vector<std::string> environment = {"DISPLAY=" + display,
                                            "XDG_CONFIG_HOME=/dev/null/config",
                                            "XDG_STATE_HOME=" + state + "/state",
                                            // SDL and the X libraries keep some memory to the
                                            // end, which is no leak of ours.
                                            "ASAN_OPTIONS=detect_leaks=0"};
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    auto named = [&](const std::string& setting) {
      const std::string name = setting.substr(0, setting.find('=') + 1);
      for (const std::string& own : environment) {
        if (own.starts_with(name)) return true;
      }
      return false;
    };
    for (char** setting = environ; *setting != nullptr; ++setting) {
      if (!named(*setting)) environment.emplace_back(*setting);
    }
    // Later settings of a name win: the options' over the defaults above.
    std::vector<std::string> unique;
    for (auto it = environment.rbegin(); it != environment.rend(); ++it) {
      const std::string name = it->substr(0, it->find('=') + 1);
      bool seen = false;
      for (const std::string& kept : unique) seen = seen || kept.starts_with(name);
      if (!seen) unique.push_back(*it);
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& setting : unique) envp.push_back(setting.data());
    envp.push_back(nullptr);
    const std::string folder = options.folder.string();
    pid_ = fork();
    if (pid_ != 0) return;
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ~WindowProcess() {
    if (pid_ > 0 && !exitStatus_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    if (!state_.empty()) std::filesystem::remove_all(state_, ec);
  }
  WindowProcess(const WindowProcess&) = delete;
  WindowProcess& operator=(const WindowProcess&) = delete;

  // `keys` as xdotool names them. With no window manager the keys go to the window under the
  // pointer: the pointer is moved into `window` first (or to the screen's middle).
  void press(const std::string& keys, std::optional<Window> window = std::nullopt) const {
    const std::string move = window ? "mousemove --window " + std::to_string(*window) + " 20 20"
                                    : std::string("mousemove 512 384");
    std::system(("DISPLAY=" + display_ + " xdotool " + move + " key " + keys).c_str());
  }

  // Sends it `signal`, as a user's `kill` does.
  void signal(int signal) const {
    if (pid_ > 0 && !exitStatus_) kill(pid_, signal);
  }

  // Whether it still runs; once it has ended, its exit status is kept.
  bool running() {
    if (exitStatus_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  std::optional<int> exitStatus() const { return exitStatus_; }
  // The files it has mapped, one a line as the kernel lists them.
  std::string mappings() const {
    std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
    return {std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  }

  // Waits up to `limit` for it to end: its exit status, or none when it goes on.
  std::optional<int> wait(std::chrono::milliseconds limit = showDeadline) {
    waitUntil([&] { return !running(); }, limit);
    return exitStatus_;
  }

  // Presses ESC until the reading ends (ESC ends a story; at THE END any key does): its exit
  // status, or none when it goes on.
  std::optional<int> end() {
    const auto deadline = std::chrono::steady_clock::now() + showDeadline;
    while (!exitStatus_ && std::chrono::steady_clock::now() < deadline) {
      press("Escape");
      wait(std::chrono::seconds(2));
    }
    return exitStatus_;
  }

  // What it wrote on standard output and standard error so far.
  std::string log() const {
    std::string text;
    if (FILE* file = std::fopen(log_.c_str(), "r")) {
      std::array<char, 4096> buffer{};
      size_t n = 0;
      while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        text.append(buffer.data(), n);
      std::fclose(file);
    }
    return text;
  }

 private:
  std::string display_;
  std::filesystem::path log_;
  std::filesystem::path state_;
  pid_t pid_ = -1;
  std::optional<int> exitStatus_;
};

// Whether `shot` shows anything but black: a window that has drawn its first frame.
inline bool litDots(const ScreenShot& shot) {
  for (uint8_t c : shot.rgb) {
    if (c > 40) return true;
  }
  return false;
}

// Presses `key` once on the window whose title holds `title`, as soon as it is shown and has
// drawn its first frame (a key pressed before the window can take it would be lost), and waits
// for `shows` to say the window shows what the key leads to. The window, or none when it never
// showed that within `limit`.
inline std::optional<Window> pressWhenDrawn(XClient& client, const WindowProcess& process,
                                            const std::string& title, const std::string& key,
                                            const std::function<bool(const ScreenShot&)>& shows,
                                            std::chrono::milliseconds limit = showDeadline) {
  const auto end = std::chrono::steady_clock::now() + limit;
  const std::optional<Window> window = client.waitForWindow(title, limit);
  if (!window || !client.waitFor(litDots, limit, window)) return std::nullopt;
  process.press(key, window);
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  if (!client.waitFor(shows, std::max(left, std::chrono::milliseconds(0)), window)) {
    return std::nullopt;
  }
  return window;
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
