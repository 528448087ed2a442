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
#include <chrono>
#include <cstdio>
#include <thread>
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

bool withoutGpu(SDL_Window* window) {
  Handle x = handleOf(window);
  if (!x.display) return false;
  // OpenGL on a GPU reaches it through the server's direct rendering (DRI2, DRI3) or through
  // NVIDIA's own; a server with none of them (Xvfb, Xvnc) leaves GL to a software rasterizer.
  for (const char* gpu : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (XQueryExtension(x.display, gpu, &opcode, &event, &error)) return false;
  }
  return true;
}

std::optional<FrameExtents> frameExtents(SDL_Window* window) {
  Handle x = handleOf(window);
  if (!x.display || withoutWindowManager(window)) return std::nullopt;
  const Atom extents = XInternAtom(x.display, "_NET_FRAME_EXTENTS", False);
  // The window manager answers a request by setting the property on the window.
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = x.window;
  request.xclient.message_type = XInternAtom(x.display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(x.display, DefaultRootWindow(x.display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
  constexpr auto answerTime = std::chrono::milliseconds(250);
  const auto until = std::chrono::steady_clock::now() + answerTime;
  for (;;) {
    XSync(x.display, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x.display, x.window, extents, 0, 4, False, XA_CARDINAL,
                                          &type, &format, &count, &after, &data);
    std::optional<FrameExtents> frame;
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
      // Xlib hands 32-bit items as longs.
      const auto* sides = reinterpret_cast<const long*>(data);
      frame = FrameExtents{static_cast<int>(sides[0]), static_cast<int>(sides[1]),
                           static_cast<int>(sides[2]), static_cast<int>(sides[3])};
    }
    if (data) XFree(data);
    if (frame || std::chrono::steady_clock::now() >= until) return frame;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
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
std::optional<FrameExtents> frameExtents(SDL_Window*) {
  return std::nullopt;
}
void setUtf8Title(SDL_Window*, const std::string&) {}
bool withoutWindowManager(SDL_Window*) {
  return false;
}
bool withoutGpu(SDL_Window*) {
  return false;
}

#endif

}  // namespace tale::frontend::x11
