// Placeholders for the authors' subcommands until each one is built.
#include "tools/commands.h"

namespace tale::tools {

int runExportCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  err << "tale: 'export' is not available in this build\n";
  return 2;
}

}  // namespace tale::tools
