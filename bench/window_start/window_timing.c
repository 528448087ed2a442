// Times a program that opens a window, from its start: until a top-level window of it is
// mapped on the X server, and until that window first shows anything but black (its first
// frame). Prints the two times in milliseconds, then ends the program.
// Usage: window_timing PROGRAM [ARG...]
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Whether any pixel of the window differs from black.
static int drawn(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return 0;
  // Read from the root window, whose visual any window's pixels take on the screen.
  int x0 = 0;
  int y0 = 0;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x0, &y0, &child);
  XImage* image = XGetImage(display, DefaultRootWindow(display), x0, y0, attributes.width,
                            attributes.height, AllPlanes, ZPixmap);
  if (!image) return 0;
  int found = 0;
  for (int y = 0; y < attributes.height && !found; y += 2)
    for (int x = 0; x < attributes.width && !found; x += 2)
      found = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return found;
}

static int ignore(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* display = XOpenDisplay(NULL);
  if (!display) return 2;
  XSetErrorHandler(ignore);
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  const double start = now_ms();
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  double mapped = -1;
  double frame = -1;
  // Every window mapped so far: a toolkit may map a window of its own first.
  Window windows[16];
  int count = 0;
  while (frame < 0 && now_ms() - start < 10000) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && count < 16) {
        if (mapped < 0) mapped = now_ms() - start;
        windows[count++] = event.xmap.window;
      }
    }
    for (int i = 0; i < count && frame < 0; ++i)
      if (drawn(display, windows[i])) frame = now_ms() - start;
    if (frame < 0) nanosleep(&(struct timespec){0, 200000}, NULL);
  }
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  printf("%.2f %.2f\n", mapped, frame);
  return frame < 0;
}
