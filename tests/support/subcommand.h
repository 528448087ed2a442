// Runs one of the authors' subcommands in process and keeps what it printed.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tale::testing {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

using Subcommand = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

inline Outcome runSubcommand(Subcommand command, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = command(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace tale::testing
