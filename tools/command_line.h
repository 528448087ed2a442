// How every authors' subcommand reads its command line: its manual on --help, and a bad
// command line as one line that says how to get help, with exit status 2.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tale::tools {

struct Usage {
  std::string command;  // as the messages name it: "tale check"
  std::string help;     // where its manual is: "tale check --help"
};

// One line on `err`; the exit status 2.
int badUsage(std::ostream& err, const Usage& usage, const std::string& message);

// Parses `args` with `cli`. The exit status when the command is complete already (0 after
// printing `manual` for --help, 2 after a bad command line), or none when it goes on.
std::optional<int> parseArguments(CLI::App& cli, const std::vector<std::string>& args,
                                  const Usage& usage, std::string_view manual, std::ostream& out,
                                  std::ostream& err);

}  // namespace tale::tools
