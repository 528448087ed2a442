// The speech module's entry point, the one symbol tale looks up in it.
#include "base/module.h"
#include "frontend/speech/speech_module.h"

extern "C" __attribute__((visibility("default"))) const tale::ModuleHeader* tale_module_table() {
  return &tale::frontend::speech::speechModuleTable().header;
}
