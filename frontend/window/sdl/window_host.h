// The window front end: the screen image in a resizable SDL window, as large as fits (or by
// whole numbers only) and letterboxed, and the keyboard read from it. F11 and Alt+Enter switch
// full screen, F12 saves a screenshot, Ctrl+C copies the page's text; closing the window ends
// the run; what F12 and Ctrl+C did is told for a moment in the note bar across the window's top
// (seen in full screen too) and in the title. One window shows run after run: a preview's
// rebuilds, a story dropped on it.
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
  // Opens the window at window.scale when it fits the desktop's work area, else at the size
  // the window before it in this run was left at, else at the size the reader last gave a
  // window by hand (as `state` keeps it; none: not kept), else at the largest that fits the
  // work area (openingSize). In full screen when window.fullscreen says so, else, without a
  // scale asked for, as the reader last left it. A scale that does not fit, or in integer mode
  // only scale 1, is one note on settings.notes.
  // Throws std::runtime_error with a one-line message when there is no display or no renderer.
  WindowHost(pc::Machine& machine, const HostSettings& settings, const WindowSettings& window,
             WindowStateFile* state = nullptr);
  // Keeps what the reader did by hand to the window (its size, full screen) for the next run,
  // and its size for the next window of this run.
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
  bool closedByReader() const override { return closed_; }

  // SDL's id of the window, for whoever sends it events.
  uint32_t windowId() const { return SDL_GetWindowID(window_.get()); }

 private:
  // A renderer for the window, or the window's own pixels where it would draw in software.
  void startRenderer();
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
  // The image at scale 1, with the border and without.
  WindowImage windowImage() const;
  bool atLeastScaleOne(PixelSize size) const;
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
  // A message for a moment, in the note bar (over the note, if there is one) and the title.
  void showMessage(const std::string& message);
  // What the note bar shows: the message, else the note.
  const std::string& shownNote() const;
  void restoreTitleIfDue(pc::Clock::time_point time);

  pc::Machine* machine_;
  screen::ScreenOptions options_;
  ScaleMode scaleMode_;
  // Without the aspect correction the window shows each of the 200 rows twice, so that the
  // 320-dot modes' pixels come out square.
  bool doubleRows_;
  std::string title_;
  std::string note_;
  std::string message_;  // shown until titleResetAt_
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
  // The size tale gave the window: another is the reader's own.
  PixelSize askedSize_;
  bool fullScreenByHand_ = false;
  bool closed_ = false;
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
