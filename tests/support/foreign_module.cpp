// A module as another build of tale would make it: the right entry point, another stamp.
#include "base/module.h"

extern "C" __attribute__((visibility("default"))) const tale::ModuleHeader* tale_module_table() {
  static constexpr tale::ModuleHeader header{.buildStamp = "tale 0.0.1, another compiler"};
  return &header;
}
