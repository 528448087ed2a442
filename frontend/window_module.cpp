/*
 * Reaches the window front end through a table of function pointers in a module opened by name.
 * The queries look at the environment first and open nothing when it names no display; the makers
 * skip that look and throw if the opening fails. Each call that needs the module opens it again,
 * as no handle is kept here.
 */
#include "frontend/window_module.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "shelf/shelf_session.h"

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

// None also comes back when no display is named, so it does not by itself promise a window.
std::optional<std::string> windowModuleFailure() {
  if (!displayNamed()) return std::nullopt;
  Result<Module> module = openModule(windowModuleName);
  if (module) return std::nullopt;
  return module.error().message;
}

bool windowAvailable() {
  if (!displayNamed()) return false;
  Result<Module> module = openModule(windowModuleName);
  // The order matters: the table can be read only from a module that opened.
  return module && loadedTable(*module).displayAvailable();
}

std::unique_ptr<ReadingHost> makeWindowHost(pc::Machine& machine,
                                            const FrontendSettings& settings) {
  const Module module = openOrThrow();
  return loadedTable(module).makeHost(machine, settings);
}

std::unique_ptr<shelf::ShelfScreen> makeWindowShelf(const shelf::ShelfScan& scan,
                                                    display::DisplayKind display,
                                                    WindowStateFile* state) {
  const Module module = openOrThrow();
  return loadedTable(module).makeShelf(scan, display, state);
}

}  // namespace tale::frontend
