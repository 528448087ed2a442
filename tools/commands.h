// The authors' subcommands of `tale`: each takes the arguments behind its name and gives the
// exit status (0 done, 1 a file could not be read or was bad, 2 a bad command line).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tale::tools {

int runPicCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runExportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runBuildCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runUnbuildCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runEditCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runNewCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tale::tools
