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

#include "frontend/reading_host.h"
#include "frontend/settings.h"
#include "frontend/window/sdl_handles.h"
#include "frontend/window/sdl_keys.h"
#include "frontend/window/window_layout.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "screen/screen_image.h"

namespace tale::frontend {

class WindowHost : public ReadingHost {
 public:
  // Opens the window at settings.scale, else at the size it was last left at (see
  // settings.windowState), else at the largest scale that fits three quarters of the desktop;
  // in full screen when settings.fullscreen says so, else as it was last left. A scale larger
  // than the desktop is cut to the largest that fits, with a one-line note on settings.notes.
  // Throws std::runtime_error with a one-line message when there is no display or no renderer.
  WindowHost(pc::Machine& machine, const FrontendSettings& settings);
  // Keeps the window's size and full screen for the next window.
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Whether SDL can open a real video display here (not its dummy driver).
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
  void updateFrame(int scale);
  // The screen at `scale` into `out`, each row twice without the aspect correction.
  void renderScreen(int scale, bool border, screen::Image& out);
  bool fullScreen() const;
  void setFullScreen(bool on);
  void rememberState();
  void saveScreenshot();
  void copyText();
  void drawNote(const PixelRect& output);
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
  screen::ScreenRenderer screenRenderer_;
  screen::Image rendered_;    // the renderer's image, before its rows are doubled
  screen::Image frame_;       // what the window shows
  screen::Image shownFrame_;  // what the texture holds, to upload only the rows that changed
  screen::Image shot_;
  PixelSize naturalSize_;  // the image at scale 1
  WindowStateFile* stateFile_ = nullptr;
  // The window's size out of full screen, which is what the next window opens at.
  PixelSize windowedSize_;
  // Full screen by hand, where no window manager would honour SDL's: the window's place and
  // size before it covered the screen.
  std::optional<SDL_Rect> coveredFrom_;
  std::optional<uint64_t> shownGeneration_;
  int shownScale_ = 0;
  bool redraw_ = true;
  std::optional<pc::Clock::time_point> titleResetAt_;
  SdlKeyboard keyboard_;
};

}  // namespace tale::frontend
