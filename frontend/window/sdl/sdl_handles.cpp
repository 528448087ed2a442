#include "frontend/window/sdl/sdl_handles.h"

#include "frontend/window/sdl/x11_window.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tale::frontend {

void preferX11WithoutWayland() {
  if (std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
}

std::optional<screen::PixelRect> displayWorkArea() {
  SDL_Rect area{};
  if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return std::nullopt;
  return screen::PixelRect{area.x, area.y, area.w, area.h};
}

bool startSdlVideo() {
  preferX11WithoutWayland();
  // Before SDL's video starts, which keeps the handler it finds and puts it back as it ends,
  // while it closes its connections: an error that comes in then must find ours, not Xlib's,
  // which would end the process. And again after, over the one SDL puts in between.
  x11::surviveXErrors();
  // Full-screen windows keep the desktop's compositor running, so that switching in and out
  // does not make the whole desktop flicker.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  x11::surviveXErrors();
  return true;
}

SdlVideo::SdlVideo() {
  if (!startSdlVideo()) {
    throw std::runtime_error(std::string("no display to open a window on (") + SDL_GetError() +
                             ")");
  }
}

SdlVideo::~SdlVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace tale::frontend
