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

  SDL_DisplayMode mode{};
  std::optional<PixelSize> desktop;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) desktop = PixelSize{mode.w, mode.h};
  int scale = window.scale.value_or(0);
  if (scale < 1 || scale > maxWindowScale) {
    scale = desktop ? startingScale(naturalSize_, *desktop) : 1;
  } else if (desktop && wholeScaleToFit(naturalSize_, *desktop) < scale) {
    int fits = std::max(1, wholeScaleToFit(naturalSize_, *desktop));
    if (settings.notes) {
      *settings.notes << "tale: --scale " << scale << " is larger than the " << desktop->width
                      << " x " << desktop->height << " desktop; the window opens at scale " << fits
                      << "\n";
    }
    scale = fits;
  }
  const PixelSize smallest{std::max(1, naturalSize_.width / 4),
                           std::max(1, naturalSize_.height / 4)};
  // A scale asked for beats the size the last window was left at.
  const WindowState remembered = stateFile_ ? stateFile_->load() : WindowState{};
  windowedSize_ = {naturalSize_.width * scale, naturalSize_.height * scale};
  if (!window.scale && remembered.reader) {
    windowedSize_ = fittedSize(*remembered.reader, smallest, desktop);
  }
  // Hidden until the renderer, which may make the window anew for its drawing, is in place
  // and the window has its title.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 windowedSize_.width, windowedSize_.height, flags));
  if (!window_) fail("cannot open a window");
  SDL_SetWindowMinimumSize(window_.get(), smallest.width, smallest.height);

  // Nearest-neighbour by default; the fit mode's remainder past a whole scale is smooth.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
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
  setTitle(restingTitle());
  SDL_ShowWindow(window_.get());
  if (window.fullscreen.value_or(remembered.fullscreen.value_or(false))) setFullScreen(true);
  SDL_StartTextInput();
}

WindowHost::~WindowHost() {
  rememberState();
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
      throw pc::ProgramExit{0};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw pc::ProgramExit{0};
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
      if (note_.empty()) return std::nullopt;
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
  if (!note_.empty()) drawNote(renderer_.get(), whole);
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
  if (stateFile_) stateFile_->save({.reader = windowedSize_, .fullscreen = fullScreen()});
}

void WindowHost::saveScreenshot() {
  // The whole display area at its natural size, as the window shows it at scale 1.
  renderScreen(1, false, shot_);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  Result<std::string> name =
      writeScreenshot(shot_, screen::textGridText(machine_->text.shadowGrid()), folder);
  showTitle(name ? "Saved " + *name : "No screenshot: " + name.error().message);
}

void WindowHost::copyText() {
  std::string text = pageText(machine_->text.shadowGrid());
  SDL_SetClipboardText(text.c_str());
  showTitle("Copied the page's text");
}

PixelRect WindowHost::drawNote(SDL_Renderer* renderer, const PixelRect& output) {
  // Twice the font where the whole note fits so, else the font as it is.
  const int room = output.width - 2 * notePadding;
  const int scale = textWidth(note_, 2) <= room ? 2 : 1;
  SDL_Rect bar{output.x, output.y, output.width, glyphSize * scale + 2 * notePadding};
  SDL_SetRenderDrawColor(renderer, noteBackground.r, noteBackground.g, noteBackground.b,
                         noteBackground.a);
  SDL_RenderFillRect(renderer, &bar);
  drawText(renderer, note_, bar.x + notePadding, bar.y + notePadding, scale, room, noteText);
  return {bar.x, bar.y, bar.w, bar.h};
}

std::string WindowHost::restingTitle() const {
  return note_.empty() ? title_ : note_ + " \u2014 " + title_;
}

void WindowHost::setTitle(const std::string& text) {
  SDL_SetWindowTitle(window_.get(), text.c_str());
  x11::setUtf8Title(window_.get(), text);
}

void WindowHost::showTitle(const std::string& message) {
  setTitle(message + " \u2014 tale");
  titleResetAt_ = now() + titleMessageTime;
}

void WindowHost::restoreTitleIfDue(pc::Clock::time_point time) {
  if (!titleResetAt_ || time < *titleResetAt_) return;
  setTitle(restingTitle());
  titleResetAt_.reset();
}

}  // namespace tale::frontend
