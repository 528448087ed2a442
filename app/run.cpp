#include "app/run.h"

#include "app/options.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "runtime/services.h"
#include "runtime/startup.h"
#include "tools/commands.h"

namespace tale::app {

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "pic") return tools::runPicCommand(rest, out, err);
    if (args[0] == "check") return tools::runCheckCommand(rest, out, err);
    if (args[0] == "export") return tools::runExportCommand(rest, out, err);
  }
  ParsedCommandLine parsed = parseCommandLine(args, out, err);
  if (parsed.exitStatus) return *parsed.exitStatus;
  const ReaderOptions& options = parsed.reader;
  pc::MachineConfig config;
  config.folder = options.folder.value_or(".");
  config.kind = options.machine;
  pc::Machine machine(config);
  runtime::Services services(machine);
  runtime::Startup startup(machine, services);
  startup.setCommandTail(runtime::commandTailFromWords(options.tailWords));
  try {
    startup.startProgram([](int16_t, const runtime::ArgumentVector&) -> int16_t { return 0; });
  } catch (const pc::ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace tale::app
