// The window front end as a module: the reading window and the shelf's window, with SDL and
// X11 behind them (frontend/window/sdl/), loaded only when a window is wanted. This is its
// door in the binary.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/export.h"
#include "base/module.h"
#include "frontend/frontend_session.h"
#include "frontend/host_settings.h"
#include "frontend/window/window_settings.h"

namespace tale::frontend {

inline constexpr char windowModuleName[] = "window";

struct WindowModule {
  ModuleHeader header;
  // Whether a real display can be opened here.
  bool (*displayAvailable)();
  // The windows of one run of tale, which keep their sizes for the next run.
  std::unique_ptr<FrontendSession> (*start)(const HostSettings& host,
                                            const WindowSettings& settings);
  // Shows `message` in a message box until the reader closes it.
  void (*showError)(const char* message);
};

// Whether the environment names a display at all: without one no window can open, and the
// module is not even loaded.
TALE_EXPORT bool displayNamed();
// Why no window can open here although a display is named (the module is missing or
// refused), or none.
std::optional<std::string> windowModuleFailure();
// Whether a window can open here.
bool windowAvailable();
// Shows `message`, one line that tale also writes on standard error, in a message box until
// the reader closes it, for a tale started where no terminal shows standard error (from the
// desktop). Nothing when no window can open; a termination signal ends the wait (Interrupted).
void showErrorInWindow(const std::string& message);
// The windows of one run, through the module; std::runtime_error with one line when the module
// cannot be loaded.
std::unique_ptr<FrontendSession> startWindow(const HostSettings& host,
                                             const WindowSettings& settings);

}  // namespace tale::frontend
