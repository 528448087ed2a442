// The window front end as a module: the reading window and the shelf's window, with SDL and
// X11 behind them, loaded only when a window is wanted.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "base/module.h"
#include "display/display_profile.h"
#include "frontend/reading_host.h"
#include "frontend/settings.h"
#include "pc/machine.h"

namespace tale::shelf {
class ShelfScreen;
struct ShelfScan;
}  // namespace tale::shelf

namespace tale::frontend {

class WindowStateFile;

inline constexpr char windowModuleName[] = "window";

struct WindowModule {
  ModuleHeader header;
  // Whether a real display can be opened here.
  bool (*displayAvailable)();
  // The reading window; throws std::runtime_error with one line when it cannot open.
  std::unique_ptr<ReadingHost> (*makeHost)(pc::Machine& machine, const FrontendSettings& settings);
  // The shelf's window; throws std::runtime_error with one line when it cannot open.
  std::unique_ptr<shelf::ShelfScreen> (*makeShelf)(const shelf::ShelfScan& scan,
                                                   display::DisplayKind display,
                                                   WindowStateFile* state);
};

// The module's table, in the module itself and wherever the window's code is linked in.
const WindowModule& windowModuleTable();

// Whether the environment names a display at all: without one no window can open, and the
// module is not even loaded.
bool displayNamed();
// Why no window can open here although a display is named (the module is missing or
// refused), or none.
std::optional<std::string> windowModuleFailure();
// Whether a window can open here.
bool windowAvailable();
// The reading window and the shelf's, through the module; std::runtime_error with one line
// when the module cannot be loaded or the window cannot open.
std::unique_ptr<ReadingHost> makeWindowHost(pc::Machine& machine, const FrontendSettings& settings);
std::unique_ptr<shelf::ShelfScreen> makeWindowShelf(const shelf::ShelfScan& scan,
                                                    display::DisplayKind display,
                                                    WindowStateFile* state);

}  // namespace tale::frontend
