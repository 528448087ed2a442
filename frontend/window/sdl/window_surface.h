// Where the only renderer draws in software (Mesa's llvmpipe or softpipe, as under Xvfb or
// without a GPU, or SDL's own), the frame goes straight into the window's framebuffer, placed
// and scaled as the renderer would draw it, and only the rows that a change touches are drawn
// and sent to the display: a blinking cursor then costs its own rows, not a whole window
// drawn again by a software GPU.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>

#include "frontend/window/sdl/sdl_handles.h"
#include "frontend/window/sdl/window_layout.h"
#include "screen/frame_geometry.h"
#include "screen/screen_image.h"

namespace tale::frontend {

// Whether `renderer` draws on the processor: SDL's software renderer, or OpenGL whose driver
// is a software rasterizer.
bool rendersInSoftware(SDL_Renderer* renderer);

class WindowSurface {
 public:
  // Asks SDL for the window's own framebuffer rather than one that it would draw through a
  // renderer of its own. Throws nothing; ok() says whether the window has one.
  explicit WindowSurface(SDL_Window* window);

  bool ok() { return surface() != nullptr; }
  // The drawing area in pixels; none without a framebuffer.
  std::optional<PixelSize> outputSize();
  // Draws over the frame with a renderer of the window's pixels; where it drew, if anywhere.
  using Overlay = std::function<std::optional<PixelRect>(SDL_Renderer*)>;
  // Shows `frame` in the window as `placement` says: all of it and the bars around it when
  // `whole`, else only the window rows that show the frame's rows `rows`; then `overlay`
  // over it. False when the window has no framebuffer (the next call draws whole).
  bool present(const screen::Image& frame, const Placement& placement, screen::RowBand rows,
               bool whole, const Overlay& overlay = {});

 private:
  // The framebuffer, made anew by SDL after a resize; null without one or in a format other
  // than 32 bits a pixel.
  SDL_Surface* surface();

  SDL_Window* window_;
  // The framebuffer last drawn whole, and its size: SDL makes a new one on a resize, and
  // only one drawn whole can take a band.
  const SDL_Surface* drawnOn_ = nullptr;
  PixelSize drawnSize_;
  // The overlay's renderer, for the framebuffer it was made for.
  SdlRendererPtr overlayRenderer_;
  const SDL_Surface* overlayOn_ = nullptr;
  PixelSize overlaySize_;
};

}  // namespace tale::frontend
