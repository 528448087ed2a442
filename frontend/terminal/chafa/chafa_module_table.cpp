// The chafa module's table.
#include <memory>

#include "base/module.h"
#include "build_stamp.h"
#include "frontend/terminal/chafa/chafa_art.h"
#include "frontend/terminal/chafa_module.h"

namespace tale::frontend::terminal {

namespace {

// The table holds plain function pointers, so construction is wrapped in a function. The caller
// owns the result and can delete it through PictureArt, whose destructor is virtual.
std::unique_ptr<PictureArt> makeArt() {
  return std::make_unique<ChafaArt>();
}

constexpr ChafaModule table{
    .header = {.buildStamp = buildStamp},
    .pixelProtocol = chafaPixelProtocol,
    .makeArt = makeArt,
};

}  // namespace

}  // namespace tale::frontend::terminal

TALE_MODULE_TABLE(chafa, tale::frontend::terminal::table)
