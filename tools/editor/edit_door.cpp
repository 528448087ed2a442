// The door to the edit module: the server is loaded when `tale edit` serves a page.
#include "base/exit_status.h"
#include "tools/editor/edit_server.h"

namespace tale::tools::editor {

int serveEditor(const EditServerSettings& settings, std::ostream& err) {
  Result<Module> module = openModule(editModuleName);
  if (!module) {
    err << "tale edit: " << module.error().message << "\n";
    return exit_status::failed;
  }
  return module->table<EditModule>().serve(settings, err);
}

}  // namespace tale::tools::editor
