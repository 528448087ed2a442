// The terminal front end as a run of tale reads in it: the stories and the shelf on standard
// input and output, in the look the user chose.
#pragma once

#include <memory>
#include <string>

#include "frontend/frontend_session.h"
#include "frontend/host_settings.h"
#include "frontend/terminal/terminal_look.h"

namespace tale::frontend::terminal {

// Whether both ends are a terminal: the keys come from one and the frames go to the other.
bool terminalAvailable();
// Which of them is not, in a few words, or nothing when both are.
std::string terminalMissing();

std::unique_ptr<FrontendSession> startTerminal(const HostSettings& host, const TerminalLook& look);

}  // namespace tale::frontend::terminal
