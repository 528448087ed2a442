// What SDL leaves undone on X11. Its window title goes through the process's locale, which a
// program that never sets one has as "C": the title arrives garbled and without _NET_WM_NAME.
// And its desktop full screen only asks the window manager, so that without one the window
// keeps its size while SDL draws for the whole screen. Elsewhere (Wayland, the dummy driver,
// a build without X11) these do nothing.
#pragma once

#include <SDL.h>

#include <string>

namespace tale::frontend::x11 {

// Sets `window`'s title as UTF-8 (_NET_WM_NAME, and WM_NAME too) whatever the locale.
void setUtf8Title(SDL_Window* window, const std::string& title);
// Whether `window` is on an X server where no window manager runs.
bool withoutWindowManager(SDL_Window* window);
// Keeps the process alive past the X error that no window can avoid: a message sent to a
// window that has gone away meanwhile, as the answer to a drop whose source closed (the file
// manager quit, the drag was given up). Xlib's own handler ends the process on any error;
// every other error still does, after one line.
void surviveVanishedDropSources();

}  // namespace tale::frontend::x11
