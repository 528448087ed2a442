// The modules' code linked into the program instead of loaded from files: the tests and the
// fuzz targets link this object, whose openModule then stands in for the one that looks for
// the files (the linker takes an object's definition before an archive's).
#include <string>

#include "base/module.h"
#include "frontend/speech/speech_module.h"
#include "frontend/terminal/chafa_module.h"
#include "frontend/window/window_module.h"
#include "story/archive_module.h"

namespace tale {

Result<Module> openModule(std::string_view name) {
#ifdef TALE_HAVE_SDL2
  if (name == frontend::windowModuleName) {
    return Module::linkedIn(frontend::windowModuleTable().header);
  }
#endif
  if (name == story::archiveModuleName) return Module::linkedIn(story::archiveModuleTable().header);
  if (name == frontend::terminal::chafaModuleName) {
    return Module::linkedIn(frontend::terminal::chafaModuleTable().header);
  }
  if (name == frontend::speech::speechModuleName) {
    return Module::linkedIn(frontend::speech::speechModuleTable().header);
  }
  return Failure{"this build has no " + std::string(name) + " module"};
}

}  // namespace tale
