// A module of this very build, but compiled with the standard library in another mode (its
// debug mode, where the build has none): its stamp says so, and tale refuses it.
#include "base/export.h"
#include "base/module.h"
#include "build_stamp.h"

extern "C" TALE_EXPORT const tale::ModuleHeader* tale_module_table() {
  static constexpr tale::ModuleHeader header{.buildStamp = tale::buildStamp};
  return &header;
}
