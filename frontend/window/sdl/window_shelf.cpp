#include "frontend/window/sdl/window_shelf.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/interruption.h"
#include "frontend/window/sdl/sdl_text.h"
#include "frontend/window/sdl/x11_window.h"
#include "reader/reader.h"
#include "reader/story_reader.h"
#include "shelf/shelf_banner.h"

namespace tale::frontend {

namespace {

constexpr const char* windowTitle = "A shelf of stories \u2014 tale";
constexpr int margin = 24;
constexpr int gap = 20;
constexpr int textScale = 2;
constexpr int headingScale = 3;
constexpr int lineGap = 6;
constexpr int textInset = 4;
// A tile holds a whole line of the credits, as wide as the title screen writes it.
constexpr int tileWidth = reader::creditsWindowColumns * glyphSize * textScale + 2 * textInset;
// The banner's 136 rows of 200 shown at the monitor's 4:3: 136 / 200 * 3 / 4 of the width.
constexpr int bannerHeight = tileWidth * 136 * 3 / (200 * 4);
constexpr int tileHeight = bannerHeight + 8 + 2 * (glyphSize * textScale + lineGap);
// Three columns of two rows, on a desktop that has room for them.
constexpr int startWidth = 2 * margin + 3 * tileWidth + 2 * gap;
constexpr int startHeight = 720;
// Room for one story's tile and the help below it.
constexpr int smallestWidth = 320;
constexpr int smallestHeight = 300;
constexpr SDL_Color background{24, 26, 38, 255};
constexpr SDL_Color titleColour{240, 240, 240, 255};
constexpr SDL_Color authorColour{160, 170, 190, 255};
constexpr SDL_Color pickedColour{255, 210, 80, 255};
constexpr SDL_Color frameColour{60, 64, 84, 255};
// SDL's wait goes on through a signal: a termination signal is looked for between slices.
constexpr int interruptionCheckMs = 200;

void setColour(SDL_Renderer* renderer, SDL_Color c) {
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

}  // namespace

WindowShelf::WindowShelf(display::DisplayKind display, WindowStateFile* state)
    : display_(display), state_(state) {}

WindowShelf::~WindowShelf() {
  close();
}

void WindowShelf::showBannersAs(display::DisplayKind display) {
  if (display == display_) return;
  display_ = display;
  banners_.clear();
}

namespace {

// SDL's own renderer, drawing in the window's pixels, where no GPU is offered: any other would
// be OpenGL in software, loaded at a cost of much memory and time to do the same. Else the
// first that works.
int rendererFor(SDL_Window* window) {
  if (!x11::withoutGpu(window)) return -1;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr &&
        std::string_view(info.name) == "software") {
      // Else SDL would make those pixels a texture of a renderer of its own.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      return i;
    }
  }
  return -1;
}

}  // namespace

void WindowShelf::open() {
  video_.emplace();
  // The size of the story's window it comes back from, else the size the last shelf was left
  // at, else one of its own; no larger than the work area.
  std::optional<PixelSize> kept = state_ ? state_->handedOn() : std::nullopt;
  if (!kept && state_) kept = state_->load().shelf;
  std::optional<PixelSize> room;
  if (const std::optional<PixelRect> area = displayWorkArea()) room = {area->width, area->height};
  const PixelSize size = fittedSize(kept.value_or(PixelSize{startWidth, startHeight}),
                                    {smallestWidth, smallestHeight}, room);
  // Hidden until it has its renderer and its title, as the reader's window.
  window_.reset(SDL_CreateWindow(
      windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  renderer_.reset(SDL_CreateRenderer(window_.get(), rendererFor(window_.get()), 0));
  if (!renderer_)
    throw std::runtime_error(std::string("cannot draw in a window: ") + SDL_GetError());
  // SDL's own title comes garbled on X11 under the C locale.
  x11::setUtf8Title(window_.get(), windowTitle);
  SDL_SetWindowMinimumSize(window_.get(), smallestWidth, smallestHeight);
  SDL_ShowWindow(window_.get());
  size_ = size;
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_StartTextInput();
}

void WindowShelf::giveWayToStory() {
  close();
}

void WindowShelf::close() {
  if (state_ && size_) {
    state_->save({.shelf = size_});
    state_->handOn(*size_);
  }
  size_.reset();
  banners_.clear();
  renderer_.reset();
  window_.reset();
  video_.reset();
}

void WindowShelf::show(const shelf::ShelfView& view) {
  if (!window_) open();
  view_.emplace(view);
  draw();
}

SDL_Texture* WindowShelf::banner(const shelf::ShelfEntry& entry) {
  SdlTexturePtr& texture = banners_[entry.path];
  if (texture) return texture.get();
  const screen::Image image = shelf::shelfBanner(entry, display_);
  texture.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC,
                                  image.width, image.height));
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture.get(), nullptr, image.rgb.data(), image.width * 3);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  return texture.get();
}

void WindowShelf::draw() {
  SDL_Renderer* renderer = renderer_.get();
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  setColour(renderer, background);
  SDL_RenderClear(renderer);
  const int columns = std::max(1, (width - 2 * margin + gap) / (tileWidth + gap));
  columns_ = static_cast<size_t>(columns);
  // The grid stands in the middle of the window, the heading and the help line in line with
  // its left edge.
  const int left = std::max(margin, (width - columns * (tileWidth + gap) + gap) / 2);
  const int room = width - left - margin;
  const std::vector<shelf::ShelfEntry>& entries = view_->scan.entries;
  // The heading as large as fits, down to the font's own size.
  int headingAt = headingScale;
  while (headingAt > 1 && textWidth(view_->heading, headingAt) > room) --headingAt;
  drawText(renderer, view_->heading, left, margin, headingAt, room, titleColour);
  // The help as large as the titles where it fits the window's width.
  const int helpScale = textWidth(shelf::shelfHelp[1], textScale) <= room ? textScale : 1;
  const int helpLine = glyphSize * helpScale + lineGap;
  const int helpTop =
      height - margin - static_cast<int>(shelf::shelfHelp.size()) * helpLine + lineGap;
  const int top = margin + headingScale * glyphSize + gap;
  auto rowsAbove = [&](int bottom) { return std::max(1, (bottom - top) / (tileHeight + gap)); };
  // The notice on a line of its own above the help.
  const int noticeTop = helpTop - helpLine;
  const int gridBottom = view_->notice.empty() ? helpTop : noticeTop;
  int rows = rowsAbove(gridBottom);
  // A shelf of more stories than the window shows says which it shows, on a line of its own.
  const bool partly = static_cast<size_t>(rows * columns) < entries.size();
  if (partly) rows = rowsAbove(gridBottom - helpLine);
  // The rows shown scroll so that the picked story is among them.
  const int pickedRow = static_cast<int>(view_->selected) / columns;
  const int firstRow = std::max(0, pickedRow - rows + 1);
  // The banners out of view are let go.
  std::map<std::filesystem::path, SdlTexturePtr> shownBanners;
  for (size_t i = static_cast<size_t>(firstRow * columns); i < entries.size(); ++i) {
    const int row = static_cast<int>(i) / columns - firstRow;
    if (row >= rows) break;
    const int x = left + (static_cast<int>(i) % columns) * (tileWidth + gap);
    const int y = top + row * (tileHeight + gap);
    const bool picked = i == view_->selected;
    SDL_Rect frame{x - 4, y - 4, tileWidth + 8, tileHeight + 4};
    setColour(renderer, picked ? pickedColour : frameColour);
    SDL_RenderFillRect(renderer, &frame);
    SDL_Rect inside{x - 1, y - 1, tileWidth + 2, tileHeight - 2};
    setColour(renderer, background);
    SDL_RenderFillRect(renderer, &inside);
    SDL_Rect place{x, y, tileWidth, bannerHeight};
    if (SDL_Texture* texture = banner(entries[i])) {
      SDL_RenderCopy(renderer, texture, nullptr, &place);
    }
    shownBanners[entries[i].path] = std::move(banners_[entries[i].path]);
    const int textY = y + bannerHeight + 8;
    drawText(renderer, entries[i].title, x + textInset, textY, textScale, tileWidth - 2 * textInset,
             picked ? pickedColour : titleColour);
    drawText(renderer, entries[i].author, x + textInset, textY + glyphSize * textScale + lineGap,
             textScale, tileWidth - 2 * textInset, authorColour);
  }
  banners_ = std::move(shownBanners);
  if (entries.empty())
    drawText(renderer, "No stories here.", left, top, textScale, room, authorColour);
  if (partly) {
    const size_t first = static_cast<size_t>(firstRow * columns);
    const size_t last = std::min(entries.size(), first + static_cast<size_t>(rows * columns));
    const std::string shown =
        last - first == 1 ? "Story " + std::to_string(last)
                          : "Stories " + std::to_string(first + 1) + " to " + std::to_string(last);
    drawText(renderer, shown + " of " + std::to_string(entries.size()), left, gridBottom - helpLine,
             helpScale, room, titleColour);
  }
  drawText(renderer, view_->notice, left, noticeTop, helpScale, room, pickedColour);
  for (size_t line = 0; line < shelf::shelfHelp.size(); ++line) {
    drawText(renderer, shelf::shelfHelp[line], left, helpTop + static_cast<int>(line) * helpLine,
             helpScale, room, authorColour);
  }
  SDL_RenderPresent(renderer);
}

std::optional<std::filesystem::path> WindowShelf::takeDropped() {
  std::optional<std::filesystem::path> dropped = std::move(dropped_);
  dropped_.reset();
  return dropped;
}

std::optional<pc::KeyStroke> WindowShelf::nextKey() {
  for (;;) {
    if (keys_.peek()) return keys_.read();
    throwIfInterrupted();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, interruptionCheckMs) == 0) continue;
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
          dropped_ = std::filesystem::path(event.drop.file);
          SDL_free(event.drop.file);
          return std::nullopt;
        }
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          size_ = PixelSize{event.window.data1, event.window.data2};
        }
        if (view_) draw();
        break;
      default:
        break;
    }
  }
}

}  // namespace tale::frontend
