// From a parsed command line to a finished run: the machine, the program and the front end,
// and the exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tale::app {

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tale::app
