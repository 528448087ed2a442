/*
 * Puts a frame on the window's own surface without a renderer for the window, and tells whether a
 * given renderer draws in software. present() scales the rows wanted into the surface's memory,
 * lets the overlay draw on top, then has SDL show the changed rectangles. It remembers the surface
 * and size last shown, so that a new surface, a resize or a failed update makes the next call draw
 * everything.
 */
#include "frontend/window/sdl/window_surface.h"

#include <array>
#include <string_view>

#include "frontend/window/sdl/frame_scaler.h"

namespace tale::frontend {

namespace {

// From the OpenGL headers, which the window otherwise does without.
constexpr unsigned glRendererName = 0x1F01;  // GL_RENDERER
using GlGetString = const unsigned char* (*)(unsigned);

}  // namespace

bool rendersInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  std::string_view name = info.name;
  if (name == "software") return true;
  if (name != "opengl" && name != "opengles2") return false;
  // The renderer's context is the current one on this thread.
  auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  const unsigned char* text = getString(glRendererName);
  if (text == nullptr) return false;
  std::string_view driver = reinterpret_cast<const char*>(text);
  constexpr std::array<std::string_view, 4> software = {"llvmpipe", "softpipe", "swrast",
                                                        "Software Rasterizer"};
  for (std::string_view s : software) {
    // Searched for within the text, as a driver may add details after its name.
    if (driver.find(s) != std::string_view::npos) return true;
  }
  return false;
}

WindowSurface::WindowSurface(SDL_Window* window) : window_(window) {
  // Without this SDL would make the framebuffer a texture of a renderer, the very software
  // GPU that this is here to avoid.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SDL_Surface* WindowSurface::surface() {
  // Asked for anew each time: SDL owns this surface and replaces it after a resize, so a kept
  // pointer could dangle.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->format == nullptr || surface->format->BytesPerPixel != 4) {
    return nullptr;
  }
  return surface;
}

std::optional<PixelSize> WindowSurface::outputSize() {
  SDL_Surface* s = surface();
  if (s == nullptr) return std::nullopt;
  return PixelSize{s->w, s->h};
}

bool WindowSurface::present(const screen::Image& frame, const Placement& placement,
                            screen::RowBand rows, bool whole, const Overlay& overlay) {
  SDL_Surface* s = surface();
  if (s == nullptr) {
    drawnOn_ = nullptr;
    return false;
  }
  // The size is compared as well as the pointer, since a new surface may lie at the old one's
  // address.
  whole = whole || s != drawnOn_ || drawnSize_ != PixelSize{s->w, s->h};
  const PixelRect& place = placement.place;
  screen::RowBand windowRows = whole
                                   ? screen::RowBand{0, s->h}
                                   : windowRowsShowing(frame.height, place, placement.smooth, rows);
  // None of the changed frame rows shows in the window, so the overlay is not called either.
  if (windowRows.empty()) return true;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  const SDL_PixelFormat& format = *s->format;
  PixelTarget target{static_cast<uint8_t*>(s->pixels),
                     s->pitch,
                     s->w,
                     s->h,
                     format.Rshift,
                     format.Gshift,
                     format.Bshift,
                     format.Amask};
  if (whole) drawBars(place, target);
  drawScaledRows(frame, place, placement.smooth, windowRows, target);
  // Unlocked before the overlay draws, as SDL refuses to blit to a locked surface.
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  std::array<SDL_Rect, 2> changed{};
  int count = 1;
  changed[0] =
      whole ? SDL_Rect{0, 0, s->w, s->h}
            : SDL_Rect{place.x, windowRows.first, place.width, windowRows.end - windowRows.first};
  if (overlay) {
    // The renderer is bound to the surface it was made for. If making it fails, overlayOn_ stays
    // null and the next call with an overlay tries again.
    if (overlayOn_ != s || overlaySize_ != PixelSize{s->w, s->h}) {
      overlayRenderer_.reset(SDL_CreateSoftwareRenderer(s));
      overlayOn_ = overlayRenderer_ ? s : nullptr;
      overlaySize_ = {s->w, s->h};
    }
    if (overlayRenderer_) {
      if (std::optional<PixelRect> drawn = overlay(overlayRenderer_.get())) {
        // SDL may queue drawing commands; the flush puts them into the surface before it is shown.
        SDL_RenderFlush(overlayRenderer_.get());
        changed[count++] = {drawn->x, drawn->y, drawn->width, drawn->height};
      }
    }
  }
  if (SDL_UpdateWindowSurfaceRects(window_, changed.data(), count) != 0) {
    drawnOn_ = nullptr;
    return false;
  }
  drawnOn_ = s;
  drawnSize_ = {s->w, s->h};
  return true;
}

}  // namespace tale::frontend
