// The window front end: the screen image in a resizable SDL window, scaled by a whole number
// and letterboxed, and the keyboard read from it. F11 and Alt+Enter switch full screen, F12
// saves a screenshot, Ctrl+C copies the screen's text; closing the window ends the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/settings.h"
#include "frontend/window/sdl_handles.h"
#include "frontend/window/sdl_keys.h"
#include "frontend/window/window_layout.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "screen/screen_image.h"

namespace tale::frontend {

class WindowHost : public pc::Host {
 public:
  // Opens the window at settings.scale (or the largest scale that fits three quarters of the
  // desktop), in full screen when settings.fullscreen. Throws std::runtime_error with a
  // one-line message when there is no display or no renderer.
  WindowHost(pc::Machine& machine, const FrontendSettings& settings);

  // Whether SDL can open a real video display here (not its dummy driver).
  static bool displayAvailable();

  pc::Clock::time_point now() override { return pc::Clock::now(); }
  void beginKeyWait(pc::KeyWait kind) override;
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override;

  // SDL's id of the window, for whoever sends it events.
  uint32_t windowId() const { return SDL_GetWindowID(window_.get()); }

 private:
  void handle(const SDL_Event& event, pc::KeyBuffer& keys);
  void run(WindowCommand command);
  // Draws the screen when the adapter changed since the last frame or the window needs it.
  void present();
  void updateFrame(int scale);
  void toggleFullScreen();
  void saveScreenshot();
  void copyText();
  void showTitle(const std::string& message);
  void restoreTitleIfDue(pc::Clock::time_point time);

  pc::Machine& machine_;
  screen::ScreenOptions options_;
  std::string title_;
  SdlVideo video_;
  SdlWindowPtr window_;
  SdlRendererPtr renderer_;
  SdlTexturePtr texture_;
  screen::ScreenRenderer screenRenderer_;
  screen::Image frame_;
  screen::Image shownFrame_;  // what the texture holds, to upload only the rows that changed
  screen::Image shot_;
  PixelSize naturalSize_;  // the image at scale 1
  std::optional<uint64_t> shownGeneration_;
  int shownScale_ = 0;
  bool redraw_ = true;
  std::optional<pc::Clock::time_point> titleResetAt_;
  SdlKeyboard keyboard_;
};

}  // namespace tale::frontend
