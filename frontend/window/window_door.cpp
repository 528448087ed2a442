#include <cstdlib>
#include <stdexcept>
#include <utility>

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
  if (module) loadedTable(*module).showError(message.c_str());
}

std::unique_ptr<FrontendSession> startWindow(const HostSettings& host,
                                             const WindowSettings& settings) {
  const Module module = openOrThrow();
  return loadedTable(module).start(host, settings);
}

}  // namespace tale::frontend
