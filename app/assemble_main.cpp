// The build's own story builder: `tale pic` and `tale build` without the rest of tale, so that
// the bundled story can be built before the tale binary that carries it.
#include <iostream>
#include <string>
#include <vector>

#include "tools/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "build") {
    return tale::tools::runBuildCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
  }
  return tale::tools::runPicCommand(args, std::cout, std::cerr);
}
