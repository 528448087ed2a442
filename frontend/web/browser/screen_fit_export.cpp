// The fit rule, exported to the page's glue: where the screen goes on the page's stage and at
// which whole scale the program renders it, the same rule as the window's.
#include <emscripten.h>

#include "screen/fit_rule.h"

// clang-format off
EM_JS(void, tale_screen_placed, (int scale, int x, int y, int width, int height, int smooth), {
  Module.glue.placeScreen({scale, x, y, width, height, smooth: smooth !== 0});
});
// clang-format on

// A screen of `naturalWidth` x `naturalHeight` pixels at scale 1 on a stage of `areaWidth` x
// `areaHeight` device pixels: the glue's placeScreen hears where it goes, in device pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void tale_fit_screen(int naturalWidth, int naturalHeight,
                                                     int areaWidth, int areaHeight) {
  namespace screen = tale::screen;
  const screen::Placement placement = screen::placeImage(
      {naturalWidth, naturalHeight}, {areaWidth, areaHeight}, screen::ScaleMode::fit);
  const screen::PixelRect& place = placement.place;
  tale_screen_placed(placement.scale, place.x, place.y, place.width, place.height,
                     placement.smooth ? 1 : 0);
}
