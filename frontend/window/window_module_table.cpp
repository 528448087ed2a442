// The window module's table: the reading window and the shelf's window.
#include <memory>

#include "build_stamp.h"
#include "frontend/window/window_host.h"
#include "frontend/window_module.h"
#include "shelf/window_shelf.h"

namespace tale::frontend {

namespace {

// Whatever the WindowHost constructor throws, such as its error for a missing display, passes
// through to the caller. The host keeps a pointer into `machine`, so the machine must outlive it.
std::unique_ptr<ReadingHost> makeHost(pc::Machine& machine, const FrontendSettings& settings) {
  return std::make_unique<WindowHost>(machine, settings);
}

std::unique_ptr<shelf::ShelfScreen> makeShelf(const shelf::ShelfScan& scan,
                                              display::DisplayKind display,
                                              WindowStateFile* state) {
  return std::make_unique<shelf::WindowShelf>(scan, display, state);
}

constexpr WindowModule table{
    .header = {.buildStamp = buildStamp},
    .displayAvailable = WindowHost::displayAvailable,
    .makeHost = makeHost,
    .makeShelf = makeShelf,
};

}  // namespace

// The table has static storage, so the reference stays good after the call and the caller has
// nothing to free.
const WindowModule& windowModuleTable() {
  return table;
}

}  // namespace tale::frontend
