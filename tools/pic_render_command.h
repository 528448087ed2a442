// `tale pic render`: a picture file drawn as the reader draws it, written as a PNG, and
// optionally one PNG after each of its commands.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tale::tools {

// `args` are the words behind "render"; `manual` is printed for --help.
int runPicRender(const std::vector<std::string>& args, std::string_view manual, std::ostream& out,
                 std::ostream& err);

}  // namespace tale::tools
