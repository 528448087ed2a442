// Owners of the SDL objects the window holds: the video subsystem, the window, its renderer
// and texture, each released when its owner goes. And what the windows ask of the desktop.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "screen/fit_rule.h"

namespace tale::frontend {

// Names SDL's X11 driver when only an X display is named in the environment and no driver
// is chosen: SDL would otherwise also try Wayland, whose library complains on standard error
// when it finds no session.
void preferX11WithoutWayland();

// Starts (or counts another user of) SDL's video subsystem, with the driver and the X error
// handling that tale's windows need; false, with SDL_GetError() saying why, when it cannot.
bool startSdlVideo();

// SDL's video subsystem, started for as long as this object lives. Throws std::runtime_error
// when no display can be opened.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// The first display's work area: the desktop less its panels (the whole desktop without a
// window manager to say so); none when SDL cannot tell.
std::optional<screen::PixelRect> displayWorkArea();

struct SdlWindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SdlRendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct SdlTextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;

}  // namespace tale::frontend
