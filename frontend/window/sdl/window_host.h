// The window front end: the screen image in a resizable SDL window, as large as fits (or by
// whole numbers only) and letterboxed, and the keyboard read from it. F11 and Alt+Enter switch
// full screen, F12 saves a screenshot, Ctrl+C copies the page's text; closing the window ends
// the run. One window shows run after run: a preview's rebuilds, a story dropped on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "frontend/host_settings.h"
#include "frontend/reading_host.h"
#include "frontend/window/sdl/sdl_handles.h"
#include "frontend/window/sdl/sdl_keys.h"
#include "frontend/window/sdl/window_layout.h"
#include "frontend/window/sdl/window_state.h"
#include "frontend/window/sdl/window_surface.h"
#include "frontend/window/window_settings.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "screen/screen_image.h"
#include "screen/video_changes.h"

namespace tale::frontend {

class WindowHost : public ReadingHost {
 public:
  // Opens the window at window.scale, else at the size it was last left at (as `state` keeps
  // it; none: not kept), else at the largest scale that fits three quarters of the desktop;
  // in full screen when window.fullscreen says so, else as it was last left. A scale larger
  // than the desktop is cut to the largest that fits, with a one-line note on settings.notes.
  // Throws std::runtime_error with a one-line message when there is no display or no renderer.
  WindowHost(pc::Machine& machine, const HostSettings& settings, const WindowSettings& window,
             WindowStateFile* state = nullptr);
  // Keeps the window's size and full screen for the next window.
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Whether SDL can open a real video display here (not its dummy driver). Where it can, SDL's
  // video is left running for the window that follows.
  static bool displayAvailable();

  pc::Clock::time_point now() override { return pc::Clock::now(); }
  void beginKeyWait(pc::KeyWait kind) override;
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override;
  void showMachine(pc::Machine& machine, const std::string& title) override;
  // A bar across the window's top, and the note in its title.
  void showNote(const std::string& note) override;
  std::optional<std::filesystem::path> takeDropped() override;

  // SDL's id of the window, for whoever sends it events.
  uint32_t windowId() const { return SDL_GetWindowID(window_.get()); }

 private:
  void handle(const SDL_Event& event, pc::KeyBuffer& keys);
  void run(WindowCommand command);
  // Draws the screen when the adapter changed since the last frame or the window needs it.
  void present();
  // The window's drawing area in pixels, none when it cannot be asked.
  std::optional<PixelSize> drawingArea();
  // Renders into frame_ at `scale` the rows that `change` touched (all of them at a new
  // scale); returns the rows of frame_ made anew.
  screen::RowBand updateFrame(int scale, const screen::ScreenChange& change);
  // Puts rows `rows` of frame_ into the texture, all of it into a new one.
  void upload(screen::RowBand rows);
  // The whole screen at `scale` into `out`, each row twice without the aspect correction.
  void renderScreen(int scale, bool border, screen::Image& out);
  bool fullScreen() const;
  void setFullScreen(bool on);
  void rememberState();
  void saveScreenshot();
  void copyText();
  // The note bar across the top of `output`, drawn with `renderer`; where it was drawn.
  PixelRect drawNote(SDL_Renderer* renderer, const PixelRect& output);
  // The story's title, after the note when there is one.
  std::string restingTitle() const;
  void setTitle(const std::string& text);
  void showTitle(const std::string& message);
  void restoreTitleIfDue(pc::Clock::time_point time);

  pc::Machine* machine_;
  screen::ScreenOptions options_;
  ScaleMode scaleMode_;
  // Without the aspect correction the window shows each of the 200 rows twice, so that the
  // 320-dot modes' pixels come out square.
  bool doubleRows_;
  std::string title_;
  std::string note_;
  std::function<bool(const std::filesystem::path&)> opensDropped_;
  std::optional<std::filesystem::path> dropped_;
  SdlVideo video_;
  SdlWindowPtr window_;
  SdlRendererPtr renderer_;
  SdlTexturePtr texture_;
  // Instead of the renderer where it would draw in software: the window's own pixels.
  std::optional<WindowSurface> surface_;
  screen::ScreenRenderer screenRenderer_;
  // What changed on the screen since the last frame, so that a frame costs what it changes.
  screen::VideoChanges changes_;
  screen::Image rendered_;  // the renderer's image, before its rows are doubled
  screen::Image frame_;     // what the window shows
  screen::Image shot_;
  screen::Image shotRendered_;  // the screenshot's rows before they are doubled
  PixelSize naturalSize_;       // the image at scale 1
  WindowStateFile* stateFile_ = nullptr;
  // The window's size out of full screen, which is what the next window opens at.
  PixelSize windowedSize_;
  // Full screen by hand, where no window manager would honour SDL's: the window's place and
  // size before it covered the screen.
  std::optional<SDL_Rect> coveredFrom_;
  int shownScale_ = 0;
  Placement shownPlacement_;
  bool redraw_ = true;
  std::optional<pc::Clock::time_point> titleResetAt_;
  SdlKeyboard keyboard_;
};

}  // namespace tale::frontend
