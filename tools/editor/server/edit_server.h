// The edit module's server, with cpp-httplib.
#pragma once

#include <ostream>

#include "tools/editor/edit_server.h"

namespace tale::tools::editor {

// serveEditor's work, done in the module.
int runEditServer(const EditServerSettings& settings, std::ostream& err);

}  // namespace tale::tools::editor
