// Placeholders for the authors' subcommands until each one is built.
#include "tools/commands.h"

namespace tale::tools {

namespace {
int notYet(const char* name, std::ostream& err) {
  err << "tale: '" << name << "' is not available in this build\n";
  return 2;
}
}  // namespace

int runPicCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  return notYet("pic", err);
}
int runCheckCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  return notYet("check", err);
}
int runExportCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  return notYet("export", err);
}

}  // namespace tale::tools
