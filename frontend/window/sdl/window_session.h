// The windows of one run of tale: the reading window of each story and the shelf's window,
// sharing the file that keeps their sizes from one run to the next.
#pragma once

#include <memory>

#include "frontend/frontend_session.h"
#include "frontend/host_settings.h"
#include "frontend/window/window_settings.h"

namespace tale::frontend {

// Their sizes are kept in the state file of $XDG_STATE_HOME (see window_state.h).
std::unique_ptr<FrontendSession> startWindowSession(const HostSettings& host,
                                                    const WindowSettings& settings);

}  // namespace tale::frontend
