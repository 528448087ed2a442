// The window module's table: the windows of a run, the reading window and the shelf's, and a
// message box for what a reader started from the desktop would not see otherwise.
#include <string>
#include <string_view>

#include "base/module.h"
#include "build_stamp.h"
#include "frontend/window/sdl/sdl_handles.h"
#include "frontend/window/sdl/window_host.h"
#include "frontend/window/sdl/window_session.h"
#include "frontend/window/sdl/x11_window.h"
#include "frontend/window/window_module.h"

namespace tale::frontend {

namespace {

// SDL's box does not wrap a long line; the message is cut into lines at spaces.
constexpr size_t boxColumns = 64;

std::string wrapped(std::string_view message) {
  std::string text;
  size_t column = 0;
  while (!message.empty()) {
    const size_t space = message.find(' ');
    const std::string_view word = message.substr(0, space);
    if (column > 0 && column + 1 + word.size() > boxColumns) {
      text += '\n';
      column = 0;
    } else if (column > 0) {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
    message = space == std::string_view::npos ? std::string_view() : message.substr(space + 1);
  }
  return text;
}

void showError(const char* message) {
  preferX11WithoutWayland();
  x11::surviveXErrors();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "tale", wrapped(message).c_str(), nullptr);
}

constexpr WindowModule table{
    .header = {.buildStamp = buildStamp},
    .displayAvailable = WindowHost::displayAvailable,
    .start = startWindowSession,
    .showError = showError,
};

}  // namespace

}  // namespace tale::frontend

TALE_MODULE_TABLE(window, tale::frontend::table)
