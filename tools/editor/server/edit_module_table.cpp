// The edit module's table.
#include "base/module.h"
#include "build_stamp.h"
#include "tools/editor/server/edit_server.h"

namespace tale::tools::editor {

namespace {

constexpr EditModule table{
    .header = {.buildStamp = buildStamp},
    .serve = runEditServer,
};

}  // namespace

}  // namespace tale::tools::editor

TALE_MODULE_TABLE(edit, tale::tools::editor::table)
