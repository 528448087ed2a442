/*
 * Makes the reading windows and the shelf's from one set of settings. The session owns the state
 * file and lends its address to each window it makes, so the size a shelf hands on as it closes is
 * there for the next shelf to open at; the session has to outlive its windows.
 */
#include "frontend/window/sdl/window_session.h"

#include <cstdlib>

#include "frontend/window/sdl/window_host.h"
#include "frontend/window/sdl/window_shelf.h"
#include "frontend/window/sdl/window_state.h"

namespace tale::frontend {

namespace {

class WindowSession final : public FrontendSession {
 public:
  WindowSession(const HostSettings& host, const WindowSettings& settings)
      : host_(host),
        settings_(settings),
        state_(windowStatePlace(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")), host.notes) {}

  std::unique_ptr<ReadingHost> makeHost(pc::Machine& machine, const std::string& title) override {
    // A copy, so that one story's title does not stay in host_ for the next.
    HostSettings settings = host_;
    settings.title = title;
    return std::make_unique<WindowHost>(machine, settings, settings_, &state_);
  }
  std::unique_ptr<shelf::ShelfScreen> makeShelf(display::DisplayKind display) override {
    return std::make_unique<WindowShelf>(display, &state_);
  }
  void showShelfBannersAs(shelf::ShelfScreen& shelf, display::DisplayKind display) override {
    // A shelf of another kind gives null here and is left as it is.
    if (auto* window = dynamic_cast<WindowShelf*>(&shelf)) window->showBannersAs(display);
  }

 private:
  HostSettings host_;
  WindowSettings settings_;
  WindowStateFile state_;
};

}  // namespace

std::unique_ptr<FrontendSession> startWindowSession(const HostSettings& host,
                                                    const WindowSettings& settings) {
  return std::make_unique<WindowSession>(host, settings);
}

}  // namespace tale::frontend
