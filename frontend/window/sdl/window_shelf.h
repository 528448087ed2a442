// The shelf in a window of its own, outside the emulated PC: a grid of the stories, each with
// its banner drawn small by tale's own renderer on the reader's display, its title and author
// below in tale's 8 x 8 font scaled, the picked one framed. Only the banners in view are
// drawn and kept, so that a long shelf costs what a window of it shows. The window goes while
// a story is read (the story opens a window of its own) and comes back after it. A story
// folder, an archive or a shelf dropped on the window opens.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "display/raster.h"
#include "frontend/window/sdl/sdl_handles.h"
#include "frontend/window/sdl/sdl_keys.h"
#include "frontend/window/sdl/window_state.h"
#include "screen/screen_image.h"
#include "shelf/shelf_session.h"

namespace tale::frontend {

class WindowShelf final : public shelf::ShelfScreen {
 public:
  // The window opens at the size the last shelf was left at, as `state` keeps it (none: at
  // a size of its own). Throws std::runtime_error when no window can be opened.
  explicit WindowShelf(display::DisplayKind display, WindowStateFile* state = nullptr);
  // Keeps the window's size for the next shelf.
  ~WindowShelf() override;
  // The banners drawn again as `display` shows them.
  void showBannersAs(display::DisplayKind display);
  WindowShelf(const WindowShelf&) = delete;
  WindowShelf& operator=(const WindowShelf&) = delete;

  void show(const shelf::ShelfView& view) override;
  std::optional<pc::KeyStroke> nextKey() override;
  void giveWayToStory() override;
  std::optional<std::filesystem::path> takeDropped() override;
  size_t columns() const override { return columns_; }

 private:
  void open();
  void close();
  void draw();
  // The texture of the entry's banner, drawn now if it is not yet; null when it cannot be.
  SDL_Texture* banner(const shelf::ShelfEntry& entry);

  display::DisplayKind display_;
  WindowStateFile* state_;
  std::optional<PixelSize> size_;  // the window's, since it was opened or resized
  size_t columns_ = 1;             // the grid's, as last drawn
  std::optional<SdlVideo> video_;
  SdlWindowPtr window_;
  SdlRendererPtr renderer_;
  // The banners of the stories last drawn, by the stories' paths.
  std::map<std::filesystem::path, SdlTexturePtr> banners_;
  SdlKeyboard keyboard_;
  pc::KeyBuffer keys_;
  std::optional<shelf::ShelfView> view_;
  std::optional<std::filesystem::path> dropped_;
};

}  // namespace tale::frontend
