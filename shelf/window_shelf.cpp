/*
 * Shows the shelf as a grid of banner tiles in an SDL window and takes keys and dropped files from
 * its events. The banners are drawn to images once, in the constructor, and open() makes textures
 * of them for each new window. show() opens the window when there is none and keeps the view, so
 * that nextKey() can draw it again while it waits. giveWayToStory() closes the window, and the
 * next show() builds it anew at the size saved in the state file, if there is one.
 */
#include "shelf/window_shelf.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "frontend/window/sdl_text.h"
#include "reader/story_reader.h"
#include "tools/picture_render.h"

namespace tale::shelf {

namespace {

using frontend::drawText;
using frontend::glyphSize;

constexpr int startWidth = 1024;
constexpr int startHeight = 720;
// Room for one story's tile and the line of help below it.
constexpr int smallestWidth = 320;
constexpr int smallestHeight = 300;
constexpr int margin = 24;
constexpr int gap = 20;
constexpr int tileWidth = 288;
// The banner's 136 rows of 200 shown at the monitor's 4:3: 136 / 200 * 3 / 4 of the width.
constexpr int bannerHeight = tileWidth * 136 * 3 / (200 * 4);
constexpr int textScale = 2;
// The banner (146 high for a width of 288), 8 pixels of space, then the title and author lines
// with 6 pixels after each.
constexpr int tileHeight = bannerHeight + 8 + 2 * (glyphSize * textScale + 6);
constexpr SDL_Color background{24, 26, 38, 255};
constexpr SDL_Color titleColour{240, 240, 240, 255};
constexpr SDL_Color authorColour{160, 170, 190, 255};
constexpr SDL_Color pickedColour{255, 210, 80, 255};
constexpr SDL_Color frameColour{60, 64, 84, 255};

screen::Image bannerImage(pc::StorySource& story, display::DisplayKind display) {
  std::vector<uint8_t> bytes;
  if (pc::OpenedFile banner = story.open("banner", pc::FileAccess::read); banner.file) {
    // A banner that cannot be read leaves the bytes empty, as a missing one does, and the empty
    // buffer is still rendered.
    bytes = pc::readUpTo(*banner.file, reader::pictureBufferBytes).value_or(bytes);
  }
  tools::PictureRenderSettings settings;
  settings.display = display;
  settings.context = runtime::FillContext::banner;
  settings.screen.aspect = false;
  settings.screen.border = false;
  screen::Image image = renderPicture(tools::loadPictureBuffer(bytes), settings);
  // The picture area: the screen's top 136 rows of 200, its whole width.
  image.height = std::min(image.height, image.height * 136 / 200);
  // Rows run from the top, so shortening the buffer drops the lowest ones: an image 200 rows high
  // keeps 136.
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  return image;
}

void setColour(SDL_Renderer* renderer, SDL_Color c) {
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

}  // namespace

WindowShelf::WindowShelf(const ShelfScan& scan, display::DisplayKind display,
                         frontend::WindowStateFile* state)
    : state_(state) {
  for (const ShelfEntry& entry : scan.entries)
    banners_.push_back(bannerImage(*entry.story, display));
}

WindowShelf::~WindowShelf() {
  close();
}

void WindowShelf::open() {
  video_.emplace();
  frontend::PixelSize size{startWidth, startHeight};
  if (std::optional<frontend::PixelSize> remembered =
          state_ ? state_->load().shelf : std::nullopt) {
    SDL_DisplayMode mode{};
    std::optional<frontend::PixelSize> desktop;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) desktop = frontend::PixelSize{mode.w, mode.h};
    // The desktop is passed as none when SDL cannot tell its size.
    size = frontend::fittedSize(*remembered, {smallestWidth, smallestHeight}, desktop);
  }
  window_.reset(SDL_CreateWindow("A shelf of stories \xE2\x80\x94 tale", SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_)
    throw std::runtime_error(std::string("cannot draw in a window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(window_.get(), smallestWidth, smallestHeight);
  // Set only once the window and renderer exist, so that a failed open() gives close() no new size
  // to save.
  size_ = size;
  // Textures belong to the renderer that made them, so a new window needs its own.
  textures_.clear();
  for (const screen::Image& banner : banners_) {
    SDL_Texture* texture = SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                             SDL_TEXTUREACCESS_STATIC, banner.width, banner.height);
    if (texture != nullptr)
      SDL_UpdateTexture(texture, nullptr, banner.rgb.data(), banner.width * 3);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    textures_.emplace_back(texture);
  }
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  // Turns on the SDL_TEXTINPUT events from which nextKey() gets typed characters.
  SDL_StartTextInput();
}

void WindowShelf::giveWayToStory() {
  close();
}

void WindowShelf::close() {
  // Saved once for each opening: size_ is cleared next, so the destructor's close() after
  // giveWayToStory() writes nothing more.
  if (state_ && size_) state_->save({.shelf = size_});
  size_.reset();
  // Textures go before their renderer, the renderer before its window, and the video last, the
  // reverse of how open() made them.
  textures_.clear();
  renderer_.reset();
  window_.reset();
  video_.reset();
}

void WindowShelf::show(const ShelfView& view) {
  if (!window_) open();
  // ShelfView holds a reference and so cannot be assigned, only built anew. The copy still refers
  // to the caller's scan, which must live as long as draw() may be called; runShelf() keeps it for
  // its whole loop.
  view_.emplace(view);
  draw();
}

void WindowShelf::draw() {
  SDL_Renderer* renderer = renderer_.get();
  int width = 0;
  int height = 0;
  // Measured in pixels, which can be more than the window's own size on a high-DPI display.
  SDL_GetRendererOutputSize(renderer, &width, &height);
  setColour(renderer, background);
  SDL_RenderClear(renderer);
  drawText(renderer, view_->heading, margin, margin, 3, width - 2 * margin, titleColour);
  const int top = margin + 3 * glyphSize + gap;
  // One gap is added because n tiles have only n - 1 gaps between them: a width of 1024 gives
  // (1024 - 48 + 20) / 308, so 3 columns.
  const int columns = std::max(1, (width - 2 * margin + gap) / (tileWidth + gap));
  const int rows = std::max(1, (height - top - margin + gap) / (tileHeight + gap));
  const std::vector<ShelfEntry>& entries = view_->scan.entries;
  // The rows shown scroll so that the picked story is among them.
  const int pickedRow = static_cast<int>(view_->selected) / columns;
  // With 2 rows in view and the picked story in row 4, the first row shown is 3, which puts the
  // picked one at the bottom.
  const int firstRow = std::max(0, pickedRow - rows + 1);
  for (size_t i = static_cast<size_t>(firstRow * columns); i < entries.size(); ++i) {
    const int row = static_cast<int>(i) / columns - firstRow;
    if (row >= rows) break;
    const int x = margin + (static_cast<int>(i) % columns) * (tileWidth + gap);
    const int y = top + row * (tileHeight + gap);
    const bool picked = i == view_->selected;
    SDL_Rect frame{x - 4, y - 4, tileWidth + 8, tileHeight + 4};
    setColour(renderer, picked ? pickedColour : frameColour);
    SDL_RenderFillRect(renderer, &frame);
    SDL_Rect inside{x - 1, y - 1, tileWidth + 2, tileHeight - 2};
    setColour(renderer, background);
    SDL_RenderFillRect(renderer, &inside);
    SDL_Rect banner{x, y, tileWidth, bannerHeight};
    if (i < textures_.size() && textures_[i]) {
      SDL_RenderCopy(renderer, textures_[i].get(), nullptr, &banner);
    }
    const int textY = y + bannerHeight + 8;
    drawText(renderer, entries[i].title, x + 4, textY, textScale, tileWidth - 8,
             picked ? pickedColour : titleColour);
    drawText(renderer, entries[i].author, x + 4, textY + glyphSize * textScale + 6, textScale,
             tileWidth - 8, authorColour);
  }
  if (entries.empty())
    drawText(renderer, "No stories here.", margin, top, textScale, width, authorColour);
  drawText(renderer, "Arrows and Enter pick a story, letters jump to a title, ESC leaves.", margin,
           height - margin - glyphSize, 1, width - 2 * margin, authorColour);
  SDL_RenderPresent(renderer);
}

std::optional<std::filesystem::path> WindowShelf::takeDropped() {
  std::optional<std::filesystem::path> dropped = std::move(dropped_);
  // A moved-from optional still holds a value, so without the reset the same drop would be given
  // again.
  dropped_.reset();
  return dropped;
}

std::optional<pc::KeyStroke> WindowShelf::nextKey() {
  for (;;) {
    // Keys already waiting go first, before the call can block on a new event.
    if (keys_.peek()) return keys_.read();
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) return std::nullopt;
    switch (event.type) {
      case SDL_QUIT:
        return std::nullopt;
      case SDL_KEYDOWN:
        keyboard_.keyDown(event.key, keys_);
        break;
      case SDL_TEXTINPUT:
        keyboard_.textInput(event.text.text, keys_);
        break;
      case SDL_DROPFILE:
        if (event.drop.file != nullptr) {
          // The path is copied before SDL's string is freed, which is the receiver's task.
          // Returning none then leads runShelf() to ask takeDropped().
          dropped_ = std::filesystem::path(event.drop.file);
          SDL_free(event.drop.file);
          return std::nullopt;
        }
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // In window units, the same that SDL_CreateWindow() takes, so the saved size can be used
          // again as it is.
          size_ = frontend::PixelSize{event.window.data1, event.window.data2};
        }
        if (view_) draw();
        break;
      default:
        break;
    }
  }
}

}  // namespace tale::shelf
