#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

#include "base/interruption.h"

#include "frontend/window/window_module.h"

namespace tale::frontend {

namespace {

const WindowModule& loadedTable(const Module& module) {
  return module.table<WindowModule>();
}

Module openOrThrow() {
  Result<Module> module = openModule(windowModuleName);
  if (!module) throw std::runtime_error(module.error().message);
  return std::move(*module);
}

}  // namespace

bool displayNamed() {
  // An SDL_VIDEODRIVER named by the user, such as a console driver, counts: SDL tries it.
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

std::optional<std::string> windowModuleFailure() {
  if (!displayNamed()) return std::nullopt;
  Result<Module> module = openModule(windowModuleName);
  if (module) return std::nullopt;
  return module.error().message;
}

bool windowAvailable() {
  if (!displayNamed()) return false;
  Result<Module> module = openModule(windowModuleName);
  return module && loadedTable(*module).displayAvailable();
}

void showErrorInWindow(const std::string& message) {
  if (!displayNamed()) return;
  Result<Module> module = openModule(windowModuleName);
  if (!module) return;
  // SDL's box waits for the reader through any signal: it is shown by a child of its own (and
  // SDL's child of that), a process group that the first termination signal ends with the
  // rest of tale.
  const pid_t box = ::fork();
  if (box < 0) return;
  if (box == 0) {
    ::setpgid(0, 0);
    loadedTable(*module).showError(message.c_str());
    ::_exit(0);
  }
  ::setpgid(box, box);
  constexpr auto check = std::chrono::milliseconds(50);
  for (;;) {
    int status = 0;
    if (::waitpid(box, &status, WNOHANG) != 0) return;
    if (pendingInterruption() != 0) {
      ::kill(-box, SIGKILL);
      ::waitpid(box, &status, 0);
      throwIfInterrupted();
    }
    std::this_thread::sleep_for(check);
  }
}

std::unique_ptr<FrontendSession> startWindow(const HostSettings& host,
                                             const WindowSettings& settings) {
  const Module module = openOrThrow();
  return loadedTable(module).start(host, settings);
}

}  // namespace tale::frontend
