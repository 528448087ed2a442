// What SDL leaves undone on X11. Its window title goes through the process's locale, which a
// program that never sets one has as "C": the title arrives garbled and without _NET_WM_NAME.
// And its desktop full screen only asks the window manager, so that without one the window
// keeps its size while SDL draws for the whole screen. Elsewhere (Wayland, the dummy driver,
// a build without X11) these do nothing.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace tale::frontend::x11 {

// Sets `window`'s title as UTF-8 (_NET_WM_NAME, and WM_NAME too) whatever the locale.
void setUtf8Title(SDL_Window* window, const std::string& title);
// The widths of the frame a window manager puts around a window.
struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};
// The frame `window` (not yet shown) will have, as the window manager says when asked; none
// without a window manager, or when it does not answer within a moment.
std::optional<FrameExtents> frameExtents(SDL_Window* window);
// Whether `window` is on an X server where no window manager runs.
bool withoutWindowManager(SDL_Window* window);
// Whether `window` is on an X server that offers no GPU to draw with, so that OpenGL there
// would be a software rasterizer; false where it may offer one, or off X11.
bool withoutGpu(SDL_Window* window);
// Keeps the process alive past X errors, which Xlib's own handler ends it on. A request about
// a window that has gone away meanwhile is one no client can always avoid (the answer to a
// drop whose source closed, a window that SDL made anew, a window manager's frame): it is
// passed over in silence. Any other error is one line on standard error, and the reading goes
// on: the request failed, nothing else did.
void surviveXErrors();

}  // namespace tale::frontend::x11
