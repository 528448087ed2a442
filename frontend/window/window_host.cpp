#include "frontend/window/window_host.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <span>
#include <stdexcept>
#include <string_view>

#include "frontend/window/screenshot.h"
#include "screen/cp437.h"
#include "screen/frame_geometry.h"

namespace tale::frontend {

namespace {

constexpr auto titleMessageTime = std::chrono::seconds(2);
// The longest single sleep; a wait with a later deadline sleeps again.
constexpr int longestSleepMs = 60'000;

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// The story's title comes already in UTF-8.
std::string windowTitle(const std::string& storyTitle) {
  if (storyTitle.empty()) return "tale";
  return storyTitle + " \u2014 tale";
}

PixelSize sizeOf(const screen::Image& image) {
  return {image.width, image.height};
}

// Milliseconds from `from` to `to`, rounded up so that a wake-up is never early.
int sleepMs(pc::Clock::time_point from, pc::Clock::time_point to) {
  if (to <= from) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(to - from).count();
  return static_cast<int>(std::min<decltype(ms)>(ms, longestSleepMs));
}

}  // namespace

WindowHost::WindowHost(pc::Machine& machine, const FrontendSettings& settings)
    : machine_(machine), options_(settings.screen), title_(windowTitle(settings.title)) {
  options_.scale = 1;
  screen::FrameSize natural = screen::outputSize(options_);
  naturalSize_ = {natural.width, natural.height};

  int scale = settings.scale.value_or(0);
  if (scale < 1 || scale > maxWindowScale) {
    SDL_DisplayMode desktop{};
    scale = SDL_GetDesktopDisplayMode(0, &desktop) == 0
                ? startingScale(naturalSize_, {desktop.w, desktop.h})
                : 1;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 naturalSize_.width * scale, naturalSize_.height * scale, flags));
  if (!window_) fail("cannot open a window");
  SDL_SetWindowMinimumSize(window_.get(), std::max(1, naturalSize_.width / 4),
                           std::max(1, naturalSize_.height / 4));

  // Whole-number scales with nearest-neighbour sampling keep every dot sharp.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
  // Without vsync (a display that has none) frames are still drawn only on change.
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) fail("cannot draw in the window");
  SDL_StartTextInput();
}

bool WindowHost::displayAvailable() {
  // Without an X or Wayland display named in the environment there is nothing to open, and
  // asking SDL would only have its drivers complain on standard error. (An SDL_VIDEODRIVER
  // named by the user, such as a console driver, is still tried.)
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("SDL_VIDEODRIVER")) {
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string_view name = driver ? driver : "";
  bool available =
      !name.empty() && name != "dummy" && name != "offscreen" && SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return available;
}

void WindowHost::beginKeyWait(pc::KeyWait) {
  present();
}

void WindowHost::waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) {
  for (;;) {
    present();
    pc::Clock::time_point wakeUp = deadline;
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
      redraw_ = true;  // exposed, resized, moved to another screen, ...
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The texture's content (or the texture itself) is gone: build it again.
      texture_.reset();
      shownGeneration_.reset();
      break;
    case SDL_KEYDOWN:
      run(keyboard_.keyDown(event.key, keys));
      break;
    case SDL_TEXTINPUT:
      keyboard_.textInput(event.text.text, keys);
      break;
    default:
      break;
  }
}

void WindowHost::run(WindowCommand command) {
  switch (command) {
    case WindowCommand::toggleFullScreen:
      toggleFullScreen();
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

void WindowHost::present() {
  int outputWidth = 0;
  int outputHeight = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight) != 0) return;
  PixelSize output{outputWidth, outputHeight};
  int scale = renderScale(naturalSize_, output);
  bool changed = shownGeneration_ != machine_.video.generation() || scale != shownScale_;
  if (!changed && !redraw_) return;
  if (changed) updateFrame(scale);
  if (!texture_) return;

  // The frame normally comes at the scale asked for; one that comes smaller is enlarged here
  // by a whole number, so that it still fills the window as far as it can.
  int enlarge = std::max(1, wholeScaleToFit(sizeOf(frame_), output));
  PixelRect place = letterbox({frame_.width * enlarge, frame_.height * enlarge}, output);
  SDL_Rect destination{place.x, place.y, place.width, place.height};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &destination);
  SDL_RenderPresent(renderer_.get());
  redraw_ = false;
}

void WindowHost::updateFrame(int scale) {
  options_.scale = scale;
  screenRenderer_.render(machine_.video, options_, frame_);
  int textureWidth = 0;
  int textureHeight = 0;
  if (texture_) SDL_QueryTexture(texture_.get(), nullptr, nullptr, &textureWidth, &textureHeight);
  // A new texture only when the frame's size changed: a new scale, or the first frame.
  bool fresh = !texture_ || textureWidth != frame_.width || textureHeight != frame_.height;
  if (fresh) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                     SDL_TEXTUREACCESS_STREAMING, frame_.width, frame_.height));
    if (!texture_) fail("cannot draw in the window");
  }
  // Most changes touch a few rows (the blinking cursor, one line of text): only the band of
  // rows that differs from what the texture holds is uploaded.
  const size_t rowBytes = static_cast<size_t>(frame_.width) * 3;
  int first = 0;
  int last = frame_.height;
  if (!fresh && shownFrame_.rgb.size() == frame_.rgb.size()) {
    auto same = [&](int y) {
      return std::equal(frame_.rgb.begin() + static_cast<ptrdiff_t>(y * rowBytes),
                        frame_.rgb.begin() + static_cast<ptrdiff_t>((y + 1) * rowBytes),
                        shownFrame_.rgb.begin() + static_cast<ptrdiff_t>(y * rowBytes));
    };
    while (first < last && same(first)) ++first;
    while (last > first && same(last - 1)) --last;
  }
  if (first < last) {
    SDL_Rect band{0, first, frame_.width, last - first};
    SDL_UpdateTexture(texture_.get(), &band, frame_.rgb.data() + first * rowBytes,
                      static_cast<int>(rowBytes));
  }
  shownFrame_.width = frame_.width;
  shownFrame_.height = frame_.height;
  shownFrame_.rgb = frame_.rgb;
  shownGeneration_ = machine_.video.generation();
  shownScale_ = scale;
}

void WindowHost::toggleFullScreen() {
  bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

void WindowHost::saveScreenshot() {
  screen::ScreenOptions options = options_;
  options.scale = 1;
  options.border = false;
  screenRenderer_.render(machine_.video, options, shot_);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  Result<std::string> name =
      writeScreenshot(shot_, screen::textGridText(machine_.text.shadowGrid()), folder);
  showTitle(name ? "Saved " + *name : "No screenshot: " + name.error().message);
}

void WindowHost::copyText() {
  std::string text = screen::textGridText(machine_.text.shadowGrid());
  SDL_SetClipboardText(text.c_str());
  showTitle("Copied the screen's text");
}

void WindowHost::showTitle(const std::string& message) {
  SDL_SetWindowTitle(window_.get(), (message + " \u2014 tale").c_str());
  titleResetAt_ = now() + titleMessageTime;
}

void WindowHost::restoreTitleIfDue(pc::Clock::time_point time) {
  if (!titleResetAt_ || time < *titleResetAt_) return;
  SDL_SetWindowTitle(window_.get(), title_.c_str());
  titleResetAt_.reset();
}

}  // namespace tale::frontend
