// The window module's table: the windows of a run, the reading window and the shelf's.
#include "base/module.h"
#include "build_stamp.h"
#include "frontend/window/sdl/window_host.h"
#include "frontend/window/sdl/window_session.h"
#include "frontend/window/window_module.h"

namespace tale::frontend {

namespace {

constexpr WindowModule table{
    .header = {.buildStamp = buildStamp},
    .displayAvailable = WindowHost::displayAvailable,
    .start = startWindowSession,
};

}  // namespace

}  // namespace tale::frontend

TALE_MODULE_TABLE(window, tale::frontend::table)
