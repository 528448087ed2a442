#include "frontend/web/browser/browser_page.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "pc/key_buffer.h"
#include "runtime/buffer_sizes.h"
#include "screen/frame_geometry.h"

// The glue script (web/tale-glue.js) gives the module a `glue` object; these reach it.
// Strings cross as UTF-8 in memory the caller owns.

// clang-format off
EM_ASYNC_JS(int, tale_wait_for_event, (double milliseconds), {
  return await Module.glue.waitForEvent(milliseconds);
});
EM_JS(int, tale_take_key, (char* code, int codeSize, char* key, int keySize), {
  const k = Module.glue.takeKey();
  stringToUTF8(k.code, code, codeSize);
  stringToUTF8(k.key, key, keySize);
  return (k.shift ? 1 : 0) | (k.ctrl ? 2 : 0) | (k.alt ? 4 : 0) | (k.numLock ? 8 : 0);
});
EM_JS(void, tale_show_frame, (const uint8_t* rgb, int width, int height, int scale, int first,
                              int end), {
  Module.glue.showFrame(HEAPU8.subarray(rgb, rgb + width * height * 3), width, height, scale,
                        first, end);
});
EM_JS(void, tale_show_text, (const char* text), {
  Module.glue.showText(UTF8ToString(text));
});
EM_JS(void, tale_show_message, (const char* line), {
  Module.glue.showMessage(UTF8ToString(line));
});
EM_JS(void, tale_key_wait_began, (int blinking), {
  Module.glue.keyWaitBegan(blinking !== 0);
});
EM_JS(int, tale_machine, (), {
  return Module.glue.machine() === "pcjr" ? 1 : 0;
});
EM_JS(int, tale_screen_options, (), {
  const o = Module.glue.screenOptions();
  return (o.flat ? 1 : 0) | (o.border ? 2 : 0) | (o.scale << 2);
});
EM_JS(int, tale_opened_file_count, (), {
  return Module.glue.openedStory() ? Module.glue.openedStory().files.length : -1;
});
EM_JS(int, tale_opened_file_size, (int i), {
  return Module.glue.openedStory().files[i].bytes.length;
});
EM_JS(void, tale_opened_file_copy, (int i, char* name, int nameSize, uint8_t* bytes), {
  const f = Module.glue.openedStory().files[i];
  stringToUTF8(f.name, name, nameSize);
  HEAPU8.set(f.bytes, bytes);
});
EM_JS(int, tale_opened_other_count, (), {
  return Module.glue.openedStory().others;
});
EM_JS(void, tale_opened_story_name, (char* name, int nameSize), {
  stringToUTF8(Module.glue.openedStory().name, name, nameSize);
});
EM_JS(void, tale_opened_story_taken, (), {
  Module.glue.takeOpenedStory();
});
EM_JS(void, tale_set_limits, (int readBytes, int keys), {
  Module.glue.setLimits(readBytes, keys);
});
// clang-format on

namespace tale::frontend::web {

namespace {

enum class GlueEvent { none = 0, key = 1, screenOptions = 2, restart = 3, closed = 4, opened = 5 };

// Room for the longest names a key event or a story file has (a DOS name is far shorter).
constexpr int nameRoom = 256;

std::string fromBuffer(const char* buffer) {
  return std::string(buffer);
}

}  // namespace

BrowserPage::BrowserPage() {
  // The page reads no more of a file than the reader would, whatever is dropped on it, and
  // holds as many keys typed ahead as the PC's buffer.
  tale_set_limits(static_cast<int>(runtime::longestFileRead),
                  static_cast<int>(pc::KeyBuffer::capacity));
}

std::optional<PageEvent> BrowserPage::waitForEvent(pc::Clock::time_point deadline) {
  // A negative wait is a wait without end.
  double milliseconds = -1;
  if (deadline != pc::Clock::time_point::max()) {
    auto left = std::chrono::duration<double, std::milli>(deadline - now()).count();
    milliseconds = std::max(0.0, left);
  }
  switch (static_cast<GlueEvent>(tale_wait_for_event(milliseconds))) {
    case GlueEvent::key: {
      PageEvent event{PageEventKind::key, {}};
      char code[nameRoom] = {};
      char key[nameRoom] = {};
      int bits = tale_take_key(code, nameRoom, key, nameRoom);
      event.key.code = fromBuffer(code);
      event.key.key = fromBuffer(key);
      event.key.held = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
      event.key.numLock = (bits & 8) != 0;
      return event;
    }
    case GlueEvent::screenOptions:
      return PageEvent{PageEventKind::screenOptions, {}};
    case GlueEvent::restart:
      return PageEvent{PageEventKind::restart, {}};
    case GlueEvent::opened:
      return PageEvent{PageEventKind::opened, {}};
    case GlueEvent::closed:
      return PageEvent{PageEventKind::closed, {}};
    case GlueEvent::none:
      break;
  }
  return std::nullopt;
}

void BrowserPage::showFrame(const screen::Image& frame, screen::RowBand rows) {
  tale_show_frame(frame.rgb.data(), frame.width, frame.height, scale_, rows.first, rows.end);
}

void BrowserPage::showText(const std::string& utf8) {
  tale_show_text(utf8.c_str());
}

void BrowserPage::showMessage(const std::string& line) {
  tale_show_message(line.c_str());
}

void BrowserPage::keyWaitBegan(pc::KeyWait kind) {
  tale_key_wait_began(kind == pc::KeyWait::blinking ? 1 : 0);
}

pc::MachineKind BrowserPage::machine() {
  return tale_machine() == 1 ? pc::MachineKind::pcjr : pc::MachineKind::cga;
}

screen::ScreenOptions BrowserPage::screenOptions() {
  int bits = tale_screen_options();
  screen::ScreenOptions options;
  options.composite = (bits & 1) ? screen::CompositeMode::flat : screen::CompositeMode::ntsc;
  options.border = (bits & 2) != 0;
  options.scale = screen::clampScale(bits >> 2);
  scale_ = options.scale;
  return options;
}

std::optional<OpenedStory> BrowserPage::takeOpenedStory() {
  int count = tale_opened_file_count();
  if (count < 0) return std::nullopt;
  OpenedStory story;
  char name[nameRoom] = {};
  tale_opened_story_name(name, nameRoom);
  story.name = fromBuffer(name);
  story.otherFiles = static_cast<size_t>(tale_opened_other_count());
  for (int i = 0; i < count; ++i) {
    story::FileBytes file;
    file.bytes.resize(static_cast<size_t>(tale_opened_file_size(i)));
    char fileName[nameRoom] = {};
    tale_opened_file_copy(i, fileName, nameRoom, file.bytes.data());
    file.name = fromBuffer(fileName);
    story.files.push_back(std::move(file));
  }
  tale_opened_story_taken();
  return story;
}

}  // namespace tale::frontend::web
