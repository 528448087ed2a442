// The chafa module's entry point, the one symbol tale looks up in it.
#include "base/module.h"
#include "frontend/terminal/chafa_module.h"

extern "C" __attribute__((visibility("default"))) const tale::ModuleHeader* tale_module_table() {
  return &tale::frontend::terminal::chafaModuleTable().header;
}
