#include "frontend/window/sdl/x11_window.h"

// X11 is the window's where the build has it; elsewhere SDL's own calls stand in.
#if __has_include(<X11/Xlib.h>)
#define TALE_HAVE_X11 1
#endif

#ifdef TALE_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdio>
#endif

namespace tale::frontend::x11 {

#ifdef TALE_HAVE_X11

namespace {

struct Handle {
  Display* display = nullptr;
  Window window = 0;
};

Handle handleOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return {};
  if (info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

}  // namespace

void setUtf8Title(SDL_Window* window, const std::string& title) {
  Handle x = handleOf(window);
  if (!x.display) return;
  Atom utf8 = XInternAtom(x.display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
  auto length = static_cast<int>(title.size());
  for (Atom property : {XInternAtom(x.display, "_NET_WM_NAME", False), Atom{XA_WM_NAME}}) {
    XChangeProperty(x.display, x.window, property, utf8, 8, PropModeReplace, bytes, length);
  }
  XFlush(x.display);
}

bool withoutWindowManager(SDL_Window* window) {
  Handle x = handleOf(window);
  if (!x.display) return false;
  // A window manager that follows the desktop conventions names its own check window on the
  // root window; full screen is asked of such a one.
  Atom check = XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return true;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(x.display, DefaultRootWindow(x.display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &count, &after, &data);
  bool found = status == Success && type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return !found;
}

namespace {

int onXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  std::array<char, 160> text{};
  XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
  std::fprintf(stderr, "tale: the X server refused a request (%s, request %d)\n", text.data(),
               static_cast<int>(error->request_code));
  return 0;
}

}  // namespace

void surviveXErrors() {
  XSetErrorHandler(onXError);
}

#else

void surviveXErrors() {}
void setUtf8Title(SDL_Window*, const std::string&) {}
bool withoutWindowManager(SDL_Window*) {
  return false;
}

#endif

}  // namespace tale::frontend::x11
