// A client of the test's own X server, through Xlib: it reads the screen back in a few
// milliseconds (XGetImage of the root window, where an external screenshot program takes a
// tenth of a second), waits for the screen to show something, finds a shown window by its
// title, tells its place and size, asks it to close as a window manager does, and drops a file
// on it as a file manager does (the XDND protocol, the file as a text/uri-list). Every call
// survives a window that goes away meanwhile: it then answers none or false.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/wait_until.h"
#include "support/x_server.h"

namespace tale::testing {

class XClient {
 public:
  explicit XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    // A window that goes while it is read or written to is an error of the X server's, which
    // Xlib's own handler would end the test on: the call fails instead.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~XClient() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool ok() const { return display_ != nullptr; }

  // The whole screen as it is now, or one window of it (quicker: fewer dots to send); none
  // when it cannot be read.
  std::optional<ScreenShot> capture(std::optional<Window> window = std::nullopt) {
    const Window drawable = window.value_or(DefaultRootWindow(display_));
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, drawable, &attributes) == 0) return std::nullopt;
    XImage* image = XGetImage(display_, drawable, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    ScreenShot shot{image->width, image->height, {}};
    shot.rgb.resize(3 * static_cast<size_t>(shot.width) * shot.height);
    // The usual 24-bit TrueColor layout is copied byte by byte; any other is asked of Xlib.
    const bool bgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                      image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                      image->blue_mask == 0xFF;
    const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    uint8_t* out = shot.rgb.data();
    for (int y = 0; y < shot.height; ++y) {
      const auto* row = reinterpret_cast<const uint8_t*>(image->data) +
                        static_cast<ptrdiff_t>(y) * image->bytes_per_line;
      for (int x = 0; x < shot.width; ++x) {
        if (bgrx) {
          const uint8_t* p = row + 4 * static_cast<ptrdiff_t>(x);
          *out++ = p[2];
          *out++ = p[1];
          *out++ = p[0];
          continue;
        }
        const unsigned long pixel = XGetPixel(image, x, y);
        for (unsigned long mask : masks) *out++ = channel(pixel, mask);
      }
    }
    XDestroyImage(image);
    return shot;
  }

  // Reads the screen (or `window`) again and again until `shows` says it shows what is waited
  // for, or `limit` has passed: the last screen read when it does, none when it never did.
  std::optional<ScreenShot> waitFor(const std::function<bool(const ScreenShot&)>& shows,
                                    std::chrono::milliseconds limit,
                                    std::optional<Window> window = std::nullopt) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
      std::optional<ScreenShot> shot = capture(window);
      if (shot && shows(*shot)) return shot;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
  }

  // The first shown (mapped and viewable) window whose title holds `part`, at any depth; none
  // when there is none yet. A window made but not yet shown, or one on its way out, is not
  // one: SDL makes its window anew for its renderer before it shows it.
  std::optional<Window> findWindow(const std::string& part) {
    return findBelow(DefaultRootWindow(display_), part);
  }

  // How many shown windows, at any depth, have a title that holds `part`.
  int countWindows(const std::string& part) {
    return countBelow(DefaultRootWindow(display_), part);
  }

  // findWindow, asked until the window shows or `limit` has passed.
  std::optional<Window> waitForWindow(const std::string& part,
                                      std::chrono::milliseconds limit = showDeadline) {
    std::optional<Window> found;
    waitUntil([&] { return (found = findWindow(part)).has_value(); }, limit);
    return found;
  }

  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
  };

  // The window's place on the screen and its size, without a window manager's frame; none
  // when it is gone.
  std::optional<Geometry> geometry(Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    if (XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y,
                              &child) == 0) {
      return std::nullopt;
    }
    return Geometry{x, y, attributes.width, attributes.height};
  }

  // The window's size as "W x H", or "gone".
  std::string size(Window window) {
    std::optional<Geometry> g = geometry(window);
    return g ? std::to_string(g->width) + " x " + std::to_string(g->height) : "gone";
  }

  // Waits until the window is `width` x `height`; its size then, whatever it is.
  std::string waitForSize(Window window, int width, int height,
                          std::chrono::milliseconds limit = showDeadline) {
    const std::string wanted = std::to_string(width) + " x " + std::to_string(height);
    waitUntil([&] { return size(window) == wanted; }, limit);
    return size(window);
  }

  // What a window manager sends when the user closes a window: WM_DELETE_WINDOW. False when
  // the window was gone before it was asked (it may well be gone right after).
  bool askToClose(Window window) {
    if (!geometry(window)) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display_, window, False, NoEventMask, &event) != 0;
    XSync(display_, False);
    return sent;
  }

  // Whether a window manager runs: one that follows the desktop conventions names its check
  // window on the root window once it has taken the screen.
  bool windowManagerRuns() {
    return !property(DefaultRootWindow(display_), atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW)
                .empty();
  }

  // The shown windows with their titles and sizes, one a line: what a failing test prints.
  std::string shownWindows() {
    std::string list;
    listBelow(DefaultRootWindow(display_), list);
    return list.empty() ? "no window is shown\n" : list;
  }

  std::string title(Window window) {
    // _NET_WM_NAME holds the UTF-8 title; WM_NAME may be in another encoding.
    std::string utf8 = property(window, atom("_NET_WM_NAME"));
    return utf8.empty() ? property(window, XA_WM_NAME) : utf8;
  }

  // Drops `path` on `window` as a file manager does, and waits for the window to say it has
  // taken it; false when it does not (it takes no drops, or said no).
  bool dropFile(Window window, const std::string& path) {
    const Window root = DefaultRootWindow(display_);
    const Window source = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = atom("XdndSelection"), uriList = atom("text/uri-list");
    XSetSelectionOwner(display_, selection, source, CurrentTime);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, root, 10, 10, &x, &y, &child);
    send(window, "XdndEnter", {static_cast<long>(source), 5L << 24, static_cast<long>(uriList)});
    send(window, "XdndPosition",
         {static_cast<long>(source), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
          static_cast<long>(atom("XdndActionCopy"))});
    bool accepted = false;
    bool finished = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!finished && std::chrono::steady_clock::now() < end) {
      XEvent event{};
      if (!nextEvent(event)) continue;
      if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus")) {
        accepted = (event.xclient.data.l[1] & 1) != 0;
        if (!accepted) break;
        send(window, "XdndDrop", {static_cast<long>(source), 0, CurrentTime});
      } else if (event.type == SelectionRequest) {
        const XSelectionRequestEvent& request = event.xselectionrequest;
        const std::string uri = "file://" + path + "\r\n";
        XChangeProperty(display_, request.requestor, request.property, request.target, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(uri.data()),
                        static_cast<int>(uri.size()));
        XEvent notify{};
        notify.xselection.type = SelectionNotify;
        notify.xselection.requestor = request.requestor;
        notify.xselection.selection = request.selection;
        notify.xselection.target = request.target;
        notify.xselection.property = request.property;
        notify.xselection.time = request.time;
        XSendEvent(display_, request.requestor, False, NoEventMask, &notify);
        XFlush(display_);
      } else if (event.type == ClientMessage &&
                 event.xclient.message_type == atom("XdndFinished")) {
        finished = true;
      }
    }
    XDestroyWindow(display_, source);
    XFlush(display_);
    return accepted && finished;
  }

 private:
  static uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
    const unsigned long top = mask >> std::countr_zero(mask);
    return static_cast<uint8_t>(value * 255 / top);
  }

  Atom atom(const char* name) { return XInternAtom(display_, name, False); }

  // The property's bytes (8-bit properties) or its items' bytes (32-bit ones, as Xlib holds
  // them); empty when the window has none or is gone.
  std::string property(Window window, Atom name, Atom wanted = AnyPropertyType) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, name, 0, 1024, False, wanted, &type, &format, &count,
                           &after, &data) != Success ||
        data == nullptr) {
      return {};
    }
    const size_t bytes = format == 8 ? count : format == 32 ? count * sizeof(long) : 0;
    std::string text(reinterpret_cast<const char*>(data), bytes);
    XFree(data);
    return text;
  }

  bool shown(Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }

  std::vector<Window> children(Window window) {
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, window, &root, &parent, &list, &count) == 0) return {};
    std::vector<Window> found(list, list + count);
    if (list != nullptr) XFree(list);
    return found;
  }

  void listBelow(Window window, std::string& list) {
    for (Window child : children(window)) {
      if (!shown(child)) continue;
      if (std::string name = title(child); !name.empty()) {
        list += std::to_string(child) + " \"" + name + "\" " + size(child) + "\n";
      }
      listBelow(child, list);
    }
  }

  int countBelow(Window window, const std::string& part) {
    int count = 0;
    for (Window child : children(window)) {
      if (!shown(child)) continue;
      count += title(child).find(part) != std::string::npos ? 1 : countBelow(child, part);
    }
    return count;
  }

  std::optional<Window> findBelow(Window window, const std::string& part) {
    for (Window child : children(window)) {
      if (!shown(child)) continue;
      if (title(child).find(part) != std::string::npos) return child;
      if (std::optional<Window> found = findBelow(child, part)) return found;
    }
    return std::nullopt;
  }

  void send(Window to, const char* message, std::vector<long> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = atom(message);
    event.xclient.format = 32;
    for (size_t i = 0; i < data.size() && i < 5; ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display_, to, False, NoEventMask, &event);
    XFlush(display_);
  }

  // The next event, waiting up to a tenth of a second for one.
  bool nextEvent(XEvent& event) {
    if (XPending(display_) == 0) {
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0 || XPending(display_) == 0) return false;
    }
    XNextEvent(display_, &event);
    return true;
  }

  Display* display_;
};

}  // namespace tale::testing
