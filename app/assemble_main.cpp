// The build's own picture assembler: `tale pic` without the rest of tale, so that the
// bundled story can be built before the tale binary that carries it.
#include <iostream>
#include <string>
#include <vector>

#include "tools/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tale::tools::runPicCommand(args, std::cout, std::cerr);
}
