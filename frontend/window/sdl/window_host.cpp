#include "frontend/window/sdl/window_host.h"

#include "base/interruption.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/window/sdl/screenshot.h"
#include "frontend/window/sdl/sdl_text.h"
#include "frontend/window/sdl/window_state.h"
#include "frontend/window/sdl/x11_window.h"
#include "frontend/window/window_module.h"
#include "screen/cp437.h"
#include "screen/frame_geometry.h"

namespace tale::frontend {

namespace {

constexpr auto titleMessageTime = std::chrono::seconds(2);
// The longest single sleep; a wait with a later deadline sleeps again.
constexpr int longestSleepMs = 60'000;
constexpr auto interruptionCheck = std::chrono::milliseconds(200);
// The note bar: light text on dark red, across the window's top.
constexpr SDL_Color noteBackground{140, 24, 24, 255};
constexpr SDL_Color noteText{255, 255, 255, 255};
constexpr int notePadding = 4;

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// The story's title comes already in UTF-8.
std::string windowTitle(const std::string& storyTitle) {
  if (storyTitle.empty()) return "tale";
  return storyTitle + " \u2014 tale";
}

// Rows `rows` of `from` into `to`, each twice; all of them when `to` is not twice as high.
void doubleRows(const screen::Image& from, screen::RowBand rows, screen::Image& to) {
  const size_t rowBytes = 3 * static_cast<size_t>(from.width);
  if (to.width != from.width || to.height != from.height * 2 ||
      to.rgb.size() != 2 * from.rgb.size()) {
    rows = {0, from.height};
  }
  to.width = from.width;
  to.height = from.height * 2;
  to.rgb.resize(rowBytes * static_cast<size_t>(to.height));
  for (int y = std::max(rows.first, 0); y < std::min(rows.end, from.height); ++y) {
    const uint8_t* row = from.rgb.data() + rowBytes * static_cast<size_t>(y);
    uint8_t* twice = to.rgb.data() + 2 * rowBytes * static_cast<size_t>(y);
    std::copy(row, row + rowBytes, twice);
    std::copy(row, row + rowBytes, twice + rowBytes);
  }
}

// The page's text without the blank rows above and below it (the picture's rows, on a page).
std::string pageText(const pc::TextGrid& grid) {
  std::vector<std::string> lines = screen::textGridLines(grid);
  auto blank = [](const std::string& line) { return line.find_first_not_of(' ') == line.npos; };
  auto first = std::find_if_not(lines.begin(), lines.end(), blank);
  auto last = std::find_if_not(lines.rbegin(), std::make_reverse_iterator(first), blank).base();
  std::string text;
  for (auto line = first; line != last; ++line) {
    if (line != first) text += '\n';
    text += *line;
  }
  return text;
}

// Milliseconds from `from` to `to`, rounded up so that a wake-up is never early.
int sleepMs(pc::Clock::time_point from, pc::Clock::time_point to) {
  if (to <= from) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(to - from).count();
  return static_cast<int>(std::min<decltype(ms)>(ms, longestSleepMs));
}

}  // namespace

WindowHost::WindowHost(pc::Machine& machine, const HostSettings& settings,
                       const WindowSettings& window, WindowStateFile* state)
    : machine_(&machine),
      options_(settings.screen),
      scaleMode_(window.scaleMode),
      doubleRows_(!settings.screen.aspect),
      title_(windowTitle(settings.title)),
      opensDropped_(settings.opensDropped),
      stateFile_(state) {
  options_.scale = 1;
  screen::FrameSize natural = screen::outputSize(options_);
  naturalSize_ = {natural.width, natural.height * (doubleRows_ ? 2 : 1)};

  const WindowImage image = windowImage();
  const std::optional<PixelRect> area = displayWorkArea();
  std::optional<PixelSize> workArea;
  if (area) workArea = PixelSize{area->width, area->height};
  const PixelSize smallest{std::max(1, naturalSize_.width / 4),
                           std::max(1, naturalSize_.height / 4)};
  // A scale or full screen asked for beats what the last window was left at; a window that
  // follows another of this run (the shelf's) takes its size.
  const WindowState remembered = stateFile_ ? stateFile_->load() : WindowState{};
  std::optional<PixelSize> kept = stateFile_ ? stateFile_->handedOn() : std::nullopt;
  if (!kept && remembered.reader && atLeastScaleOne(*remembered.reader)) kept = remembered.reader;
  if (window.scale) kept.reset();
  const bool startFull =
      window.fullscreen.value_or(!window.scale && remembered.fullscreen.value_or(false));
  OpeningSize opening = openingSize(image, workArea, window.scale, scaleMode_);
  windowedSize_ = kept ? fittedSize(*kept, smallest, workArea) : opening.size;
  // Hidden until the renderer, which may make the window anew for its drawing, is in place
  // and the window has its title.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 windowedSize_.width, windowedSize_.height, flags));
  if (!window_) fail("cannot open a window");
  SDL_SetWindowMinimumSize(window_.get(), smallest.width, smallest.height);

  // Nearest-neighbour by default; the fit mode's remainder past a whole scale is smooth.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Where no GPU is offered, the window's pixels serve from the start: a renderer would load
  // a software OpenGL (most of the window's memory and much of its start) only to let it go.
  if (x11::withoutGpu(window_.get())) {
    surface_.emplace(window_.get());
    if (!surface_->ok()) surface_.reset();
  }
  if (!surface_) startRenderer();
  askedSize_ = windowedSize_;
  // With the window manager's frame known, the window and its frame fit the work area.
  if (const std::optional<x11::FrameExtents> frame = x11::frameExtents(window_.get());
      frame && area) {
    const PixelSize room{std::max(1, area->width - frame->left - frame->right),
                         std::max(1, area->height - frame->top - frame->bottom)};
    if (!kept) opening = openingSize(image, room, window.scale, scaleMode_);
    windowedSize_ = kept ? fittedSize(*kept, smallest, room) : opening.size;
    askedSize_ = windowedSize_;
    SDL_SetWindowSize(window_.get(), windowedSize_.width, windowedSize_.height);
    // The window manager puts the frame where the window is asked to go.
    SDL_SetWindowPosition(window_.get(),
                          area->x + std::max(0, (room.width - windowedSize_.width) / 2),
                          area->y + std::max(0, (room.height - windowedSize_.height) / 2));
  }
  setTitle(restingTitle());
  SDL_ShowWindow(window_.get());
  if (!opening.note.empty() && !kept && !startFull && settings.notes) {
    *settings.notes << "tale: " << opening.note << "\n";
  }
  if (startFull) setFullScreen(true);
  SDL_StartTextInput();
}

void WindowHost::startRenderer() {
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
  // Without vsync (a display that has none) frames are still drawn only on change.
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) fail("cannot draw in the window");
  if (rendersInSoftware(renderer_.get())) {
    // A software renderer draws the whole window again for every change; the window's own
    // pixels take just the rows that changed.
    renderer_.reset();
    surface_.emplace(window_.get());
    if (!surface_->ok()) {
      surface_.reset();
      renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
      if (!renderer_) fail("cannot draw in the window");
    }
  }
}

WindowHost::~WindowHost() {
  rememberState();
  if (stateFile_) stateFile_->handOn(windowedSize_);
}

WindowImage WindowHost::windowImage() const {
  WindowImage image{naturalSize_};
  if (options_.border) {
    screen::ScreenOptions plain = options_;
    plain.border = false;
    const screen::FrameSize frame = screen::outputSize(plain);
    image.withoutBorder = PixelSize{frame.width, frame.height * (doubleRows_ ? 2 : 1)};
  }
  return image;
}

bool WindowHost::atLeastScaleOne(PixelSize size) const {
  return size.width >= naturalSize_.width && size.height >= naturalSize_.height;
}

bool WindowHost::displayAvailable() {
  // Without a display named in the environment, asking SDL would only have its drivers
  // complain on standard error.
  if (!displayNamed()) return false;
  // Where a window can open, the video started to find out stays running for the window that
  // follows, which then makes no second connection to the display: its start is a good part
  // of the time to the first frame. Video that is running already is asked as it is.
  const bool running = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (!running && !startSdlVideo()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string_view name = driver ? driver : "";
  bool available =
      !name.empty() && name != "dummy" && name != "offscreen" && SDL_GetNumVideoDisplays() > 0;
  if (!running && !available) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return available;
}

void WindowHost::showMachine(pc::Machine& machine, const std::string& title) {
  machine_ = &machine;
  title_ = windowTitle(title);
  if (!titleResetAt_) setTitle(restingTitle());
  changes_.forget();
  redraw_ = true;
}

void WindowHost::showNote(const std::string& note) {
  if (note == note_) return;
  note_ = note;
  if (!titleResetAt_) setTitle(restingTitle());
  redraw_ = true;
}

std::optional<std::filesystem::path> WindowHost::takeDropped() {
  return std::exchange(dropped_, std::nullopt);
}

void WindowHost::beginKeyWait(pc::KeyWait) {
  throwIfInterrupted();
  present();
}

void WindowHost::waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) {
  for (;;) {
    throwIfInterrupted();
    present();
    // SDL's wait goes on through a signal, so a termination signal is looked for between
    // slices of the wait.
    pc::Clock::time_point wakeUp = std::min(deadline, now() + interruptionCheck);
    if (titleResetAt_) wakeUp = std::min(wakeUp, *titleResetAt_);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, sleepMs(now(), wakeUp))) {
      handle(event, keys);
      // Take whatever else came meanwhile, so that keys typed ahead are not left behind.
      while (SDL_PollEvent(&event)) handle(event, keys);
    }
    pc::Clock::time_point time = now();
    restoreTitleIfDue(time);
    if (!keys.empty() || time >= deadline) break;
  }
  present();
}

void WindowHost::handle(const SDL_Event& event, pc::KeyBuffer& keys) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      throw pc::ProgramExit{0};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
        throw pc::ProgramExit{0};
      }
      // Full screen's own size is not the window's.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullScreen()) {
        windowedSize_ = {event.window.data1, event.window.data2};
      }
      redraw_ = true;  // exposed, resized, moved to another screen, ...
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The texture's content (or the texture itself) is gone: build it again.
      texture_.reset();
      redraw_ = true;
      break;
    case SDL_KEYDOWN:
      run(keyboard_.keyDown(event.key, keys));
      break;
    case SDL_TEXTINPUT:
      keyboard_.textInput(event.text.text, keys);
      break;
    case SDL_DROPFILE: {
      if (event.drop.file == nullptr) break;
      std::filesystem::path dropped(event.drop.file);
      SDL_free(event.drop.file);
      if (opensDropped_ && opensDropped_(dropped)) {
        dropped_ = std::move(dropped);
        throw pc::ProgramExit{0};
      }
      break;
    }
    default:
      break;
  }
}

void WindowHost::run(WindowCommand command) {
  switch (command) {
    case WindowCommand::toggleFullScreen:
      setFullScreen(!fullScreen());
      fullScreenByHand_ = true;
      rememberState();
      break;
    case WindowCommand::screenshot:
      saveScreenshot();
      break;
    case WindowCommand::copyText:
      copyText();
      break;
    case WindowCommand::none:
      break;
  }
}

std::optional<PixelSize> WindowHost::drawingArea() {
  if (surface_) return surface_->outputSize();
  PixelSize size;
  if (SDL_GetRendererOutputSize(renderer_.get(), &size.width, &size.height) != 0) {
    return std::nullopt;
  }
  return size;
}

void WindowHost::present() {
  std::optional<PixelSize> output = drawingArea();
  if (!output) return;
  Placement placement = placeImage(naturalSize_, *output, scaleMode_);
  screen::ScreenChange change = changes_.take(machine_->video);
  if (change.none() && placement.scale == shownScale_ && !redraw_) return;
  screen::RowBand rows = updateFrame(placement.scale, change);
  const PixelRect whole{0, 0, output->width, output->height};
  if (surface_) {
    // The note goes over whatever rows were drawn anew.
    auto note = [&](SDL_Renderer* renderer) -> std::optional<PixelRect> {
      if (shownNote().empty()) return std::nullopt;
      return drawNote(renderer, whole);
    };
    bool all = redraw_ || placement != shownPlacement_;
    if (!surface_->present(frame_, placement, rows, all, note)) return;
    shownPlacement_ = placement;
    redraw_ = false;
    return;
  }
  upload(rows);
  if (!texture_) return;

  SDL_SetTextureScaleMode(texture_.get(),
                          placement.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  const PixelRect& place = placement.place;
  SDL_Rect destination{place.x, place.y, place.width, place.height};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &destination);
  if (!shownNote().empty()) drawNote(renderer_.get(), whole);
  SDL_RenderPresent(renderer_.get());
  shownPlacement_ = placement;
  redraw_ = false;
}

void WindowHost::renderScreen(int scale, bool border, screen::Image& out) {
  screen::ScreenOptions options = options_;
  options.scale = scale;
  options.border = border;
  if (!doubleRows_) {
    screenRenderer_.render(machine_->video, options, out);
    return;
  }
  screenRenderer_.render(machine_->video, options, shotRendered_);
  doubleRows(shotRendered_, {0, shotRendered_.height}, out);
}

screen::RowBand WindowHost::updateFrame(int scale, const screen::ScreenChange& change) {
  screen::ScreenOptions options = options_;
  options.scale = scale;
  screen::RowBand frameRows = change.frameRows(options.border);
  if (scale != shownScale_) frameRows = {0, screen::frameSize(options.border).height};
  shownScale_ = scale;
  if (!doubleRows_) {
    return screenRenderer_.renderRows(machine_->video, options, frame_, frameRows);
  }
  screen::RowBand rows = screenRenderer_.renderRows(machine_->video, options, rendered_, frameRows);
  doubleRows(rendered_, rows, frame_);
  return {2 * rows.first, 2 * rows.end};
}

void WindowHost::upload(screen::RowBand rows) {
  int textureWidth = 0;
  int textureHeight = 0;
  if (texture_) SDL_QueryTexture(texture_.get(), nullptr, nullptr, &textureWidth, &textureHeight);
  // A new texture only when the frame's size changed: a new scale, or the first frame.
  bool fresh = !texture_ || textureWidth != frame_.width || textureHeight != frame_.height;
  if (fresh) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                     SDL_TEXTUREACCESS_STREAMING, frame_.width, frame_.height));
    if (!texture_) fail("cannot draw in the window");
    rows = {0, frame_.height};
  }
  // Most changes touch a few rows (the blinking cursor, one line of text): only those go up.
  rows = {std::max(rows.first, 0), std::min(rows.end, frame_.height)};
  if (rows.empty()) return;
  const size_t rowBytes = static_cast<size_t>(frame_.width) * 3;
  SDL_Rect band{0, rows.first, frame_.width, rows.end - rows.first};
  SDL_UpdateTexture(texture_.get(), &band, frame_.rgb.data() + rows.first * rowBytes,
                    static_cast<int>(rowBytes));
}

bool WindowHost::fullScreen() const {
  return coveredFrom_ || (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowHost::setFullScreen(bool on) {
  SDL_Window* window = window_.get();
  if (on == fullScreen()) return;
  redraw_ = true;
  if (on) SDL_GetWindowSize(window, &windowedSize_.width, &windowedSize_.height);
  if (on && x11::withoutWindowManager(window)) {
    // No one would answer SDL's request, and SDL would draw for the whole screen into the
    // window as it is: the window covers the screen itself, without its frame.
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen) != 0) return;
    SDL_Rect before{};
    SDL_GetWindowPosition(window, &before.x, &before.y);
    SDL_GetWindowSize(window, &before.w, &before.h);
    coveredFrom_ = before;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    SDL_RaiseWindow(window);
    return;
  }
  if (!on && coveredFrom_) {
    SDL_Rect before = *coveredFrom_;
    coveredFrom_.reset();
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, before.w, before.h);
    SDL_SetWindowPosition(window, before.x, before.y);
    return;
  }
  SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void WindowHost::rememberState() {
  if (!stateFile_) return;
  // What the reader did by hand, not what was asked for: a size of their own (no smaller than
  // scale 1), and full screen switched.
  WindowState changes;
  if (windowedSize_ != askedSize_ && atLeastScaleOne(windowedSize_)) changes.reader = windowedSize_;
  if (fullScreenByHand_) changes.fullscreen = fullScreen();
  if (changes != WindowState{}) stateFile_->save(changes);
}

void WindowHost::saveScreenshot() {
  // The whole display area at its natural size, as the window shows it at scale 1.
  renderScreen(1, false, shot_);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  Result<std::string> name =
      writeScreenshot(shot_, screen::textGridText(machine_->text.shadowGrid()), folder);
  showMessage(name ? "Saved " + (folder / *name).string()
                   : "No screenshot: " + name.error().message);
}

void WindowHost::copyText() {
  // Pasted, the page ends its last line as a text file does.
  const std::string text = pageText(machine_->text.shadowGrid()) + "\n";
  SDL_SetClipboardText(text.c_str());
  showMessage("Copied the page's text");
}

PixelRect WindowHost::drawNote(SDL_Renderer* renderer, const PixelRect& output) {
  // Twice the font where the whole note fits so, else the font as it is.
  const std::string& note = shownNote();
  const int room = output.width - 2 * notePadding;
  const int scale = textWidth(note, 2) <= room ? 2 : 1;
  SDL_Rect bar{output.x, output.y, output.width, glyphSize * scale + 2 * notePadding};
  SDL_SetRenderDrawColor(renderer, noteBackground.r, noteBackground.g, noteBackground.b,
                         noteBackground.a);
  SDL_RenderFillRect(renderer, &bar);
  drawText(renderer, note, bar.x + notePadding, bar.y + notePadding, scale, room, noteText);
  return {bar.x, bar.y, bar.w, bar.h};
}

std::string WindowHost::restingTitle() const {
  return note_.empty() ? title_ : note_ + " \u2014 " + title_;
}

void WindowHost::setTitle(const std::string& text) {
  SDL_SetWindowTitle(window_.get(), text.c_str());
  x11::setUtf8Title(window_.get(), text);
}

void WindowHost::showMessage(const std::string& message) {
  setTitle(message + " \u2014 tale");
  message_ = message;
  redraw_ = true;
  titleResetAt_ = now() + titleMessageTime;
}

const std::string& WindowHost::shownNote() const {
  return message_.empty() ? note_ : message_;
}

void WindowHost::restoreTitleIfDue(pc::Clock::time_point time) {
  if (!titleResetAt_ || time < *titleResetAt_) return;
  setTitle(restingTitle());
  message_.clear();
  redraw_ = true;
  titleResetAt_.reset();
}

}  // namespace tale::frontend
