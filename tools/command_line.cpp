/*
 * Turns the ways in which a CLI11 parse can end into what a subcommand returns: 0 after help, 2
 * after a bad command line, and no status when the command should go on.
 */
#include "tools/command_line.h"

#include <algorithm>

namespace tale::tools {

int badUsage(std::ostream& err, const Usage& usage, const std::string& message) {
  err << usage.command << ": " << message << " (try '" << usage.help << "')\n";
  return 2;
}

std::optional<int> parseArguments(CLI::App& cli, const std::vector<std::string>& args,
                                  const Usage& usage, std::string_view manual, std::ostream& out,
                                  std::ostream& err) {
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a ParseError, so its handler has to come first, or --help would end as
    // bad usage.
    out << manual;
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string message = e.what();
    // A message of several lines would break the promise of one line for each error.
    std::replace(message.begin(), message.end(), '\n', ' ');
    return badUsage(err, usage, message);
  }
  return std::nullopt;
}

}  // namespace tale::tools
