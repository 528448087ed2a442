// Runs the built tale command in a test and collects its exit status and output.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace tale::testing {

struct CommandResult {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// The settings and the state a run of tale sees are only those a test gives it, never the
// user's own: folders beneath a file, which no one can make, not even root.
inline const std::string noSettings =
    "XDG_CONFIG_HOME=/dev/null/config XDG_STATE_HOME=/dev/null/state";

// `arguments` is appended to the tale binary's path as it stands (quote what needs it), and
// `environment` (assignments) put before it.
inline CommandResult runTale(const std::string& arguments,
                             const std::string& environment = noSettings) {
  std::string command = environment + " '" + TALE_BINARY + "' " + arguments + " 2>&1 </dev/null";
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

inline std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

}  // namespace tale::testing
