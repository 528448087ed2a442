#include "frontend/web/browser/browser_page.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "pc/key_buffer.h"
#include "screen/frame_geometry.h"

// The glue script (web/tale-glue.js) gives the module a `glue` object; these reach it.
// Strings cross as UTF-8 in memory the caller owns; a file's bytes are read into memory the
// caller made room in, while the program sleeps.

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
// The frame's changed rows, first to end, as the canvas takes them (RGBA, four bytes a dot).
EM_JS(void, tale_show_frame, (const uint8_t* rgba, int width, int height, int scale, int first,
                              int end), {
  Module.glue.showFrame(HEAPU8.subarray(rgba, rgba + (end - first) * width * 4), width, height,
                        scale, first, end);
});
EM_JS(void, tale_show_text, (const char* text), {
  Module.glue.showText(UTF8ToString(text));
});
// The page's reading aloud, when it has one (web/speech.js); a page without it is silent. The
// words are also left on the page, for a speech script that starts after the program's first
// screen (the program may start while the page still loads its later scripts).
EM_JS(void, tale_say_aloud, (const char* text), {
  globalThis.taleScreenWords = UTF8ToString(text);
  if (globalThis.taleSpeech) globalThis.taleSpeech.say(globalThis.taleScreenWords);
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
EM_JS(double, tale_opened_file_size, (int i), {
  return Module.glue.openedStory().files[i].file.size;
});
EM_JS(void, tale_opened_file_path, (int i, char* path, int pathSize), {
  stringToUTF8(Module.glue.openedStory().files[i].path, path, pathSize);
});
EM_JS(int, tale_opened_story_name, (char* name, int nameSize), {
  const o = Module.glue.openedStory();
  stringToUTF8(o.name, name, nameSize);
  return o.folder ? 1 : 0;
});
EM_JS(void, tale_opened_story_taken, (), {
  Module.glue.takeOpenedStory();
});
EM_ASYNC_JS(int, tale_read_file, (int i, double offset, int length, uint8_t* out), {
  const bytes = await Module.glue.readFile(i, offset, length);
  if (!bytes) return -1;
  HEAPU8.set(bytes, out);
  return bytes.length;
});
EM_ASYNC_JS(int, tale_inflate_file, (int i, double offset, double compressed, int limit,
                                     uint8_t* out), {
  const bytes = await Module.glue.inflateFile(i, offset, compressed, limit);
  if (!bytes) return -1;
  HEAPU8.set(bytes, out);
  return bytes.length;
});
EM_JS(int, tale_take_pick, (), {
  return Module.glue.takePick();
});
EM_JS(void, tale_shelf_begin, (const char* heading, int count), {
  Module.glue.shelfBegin(UTF8ToString(heading), count);
});
EM_JS(void, tale_shelf_tile, (const uint8_t* rgb, int width, int height, const char* title,
                              const char* author), {
  Module.glue.shelfTile(HEAPU8.subarray(rgb, rgb + width * height * 3), width, height,
                        UTF8ToString(title), UTF8ToString(author));
});
EM_JS(void, tale_shelf_pick, (int index), {
  Module.glue.shelfPick(index);
});
EM_JS(void, tale_shelf_hide, (), {
  Module.glue.shelfHide();
});
EM_JS(int, tale_shelf_columns, (), {
  return Module.glue.shelfColumns();
});
EM_JS(void, tale_set_key_room, (int keys), {
  Module.glue.setKeyRoom(keys);
});
// clang-format on

namespace tale::frontend::web {

namespace {

enum class GlueEvent {
  none = 0,
  key = 1,
  screenOptions = 2,
  restart = 3,
  closed = 4,
  opened = 5,
  shelfPick = 6
};

// Room for the longest names a key event or a story file has (a DOS name is far shorter).
constexpr int nameRoom = 256;

std::string fromBuffer(const char* buffer) {
  return std::string(buffer);
}

}  // namespace

BrowserPage::BrowserPage() {
  // The page holds as many keys typed ahead as the PC's buffer.
  tale_set_key_room(static_cast<int>(pc::KeyBuffer::capacity));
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
    case GlueEvent::shelfPick:
      return PageEvent{PageEventKind::shelfPick, {}, static_cast<size_t>(tale_take_pick())};
    case GlueEvent::closed:
      return PageEvent{PageEventKind::closed, {}};
    case GlueEvent::none:
      break;
  }
  return std::nullopt;
}

void BrowserPage::showFrame(const screen::Image& frame, screen::RowBand rows) {
  // Here rather than in the page's script: a compiled loop is quick from the first frame on,
  // where the script's would start out interpreted. Four dots at a time, as three words read
  // and four written: the browser runs the first frames before it has optimised the loop.
  static_assert(std::endian::native == std::endian::little);
  constexpr uint32_t opaque = 0xFF000000;
  const size_t width = static_cast<size_t>(frame.width);
  const size_t dots = static_cast<size_t>(std::max(rows.end - rows.first, 0)) * width;
  rgba_.resize(dots * 4);
  const uint8_t* from = frame.rgb.data() + static_cast<size_t>(rows.first) * width * 3;
  uint8_t* to = rgba_.data();
  size_t dot = 0;
  for (; dot + 4 <= dots; dot += 4, from += 12, to += 16) {
    std::array<uint32_t, 3> in{};
    std::memcpy(in.data(), from, sizeof in);
    const std::array<uint32_t, 4> out{
        (in[0] & 0xFFFFFF) | opaque, (in[0] >> 24) | ((in[1] & 0xFFFF) << 8) | opaque,
        (in[1] >> 16) | ((in[2] & 0xFF) << 16) | opaque, (in[2] >> 8) | opaque};
    std::memcpy(to, out.data(), sizeof out);
  }
  for (; dot < dots; ++dot, from += 3, to += 4) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
    to[3] = 255;
  }
  tale_show_frame(rgba_.data(), frame.width, frame.height, scale_, rows.first, rows.end);
}

void BrowserPage::showText(const std::string& utf8) {
  tale_show_text(utf8.c_str());
}

void BrowserPage::sayAloud(const std::string& utf8) {
  tale_say_aloud(utf8.c_str());
}

void BrowserPage::showMessage(const std::string& line) {
  tale_show_message(line.c_str());
}

void BrowserPage::keyWaitBegan(pc::KeyWait kind) {
  tale_key_wait_began(kind == pc::KeyWait::blinking ? 1 : 0);
}

// Any answer from the glue but "pcjr" ends up as the CGA machine.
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

void BrowserPage::showShelf(const std::string& heading, const std::vector<ShelfTile>& tiles) {
  tale_shelf_begin(heading.c_str(), static_cast<int>(tiles.size()));
  for (const ShelfTile& tile : tiles) {
    tale_shelf_tile(tile.banner->rgb.data(), tile.banner->width, tile.banner->height,
                    std::string(tile.title).c_str(), std::string(tile.author).c_str());
  }
}

void BrowserPage::pickOnShelf(size_t index) {
  tale_shelf_pick(static_cast<int>(index));
}

void BrowserPage::hideShelf() {
  tale_shelf_hide();
}

size_t BrowserPage::shelfColumns() {
  return static_cast<size_t>(std::max(1, tale_shelf_columns()));
}

std::optional<OpenedItem> BrowserPage::takeOpened() {
  int count = tale_opened_file_count();
  if (count < 0) return std::nullopt;
  OpenedItem item;
  std::vector<char> name(nameRoom);
  item.folder = tale_opened_story_name(name.data(), nameRoom) != 0;
  item.name = fromBuffer(name.data());
  // A path holds a folder's name and a file's: room for both, and more.
  std::vector<char> path(4 * nameRoom);
  for (int i = 0; i < count; ++i) {
    tale_opened_file_path(i, path.data(), static_cast<int>(path.size()));
    item.files.push_back(
        {fromBuffer(path.data()), static_cast<uint64_t>(tale_opened_file_size(i))});
  }
  tale_opened_story_taken();
  return item;
}

std::optional<std::vector<uint8_t>> BrowserPage::readFile(size_t file, uint64_t offset,
                                                          size_t length) {
  std::vector<uint8_t> bytes(length);
  const int read = tale_read_file(static_cast<int>(file), static_cast<double>(offset),
                                  static_cast<int>(length), bytes.data());
  if (read < 0) return std::nullopt;
  bytes.resize(static_cast<size_t>(read));
  return bytes;
}

std::optional<std::vector<uint8_t>> BrowserPage::inflateFile(size_t file, uint64_t offset,
                                                             uint64_t compressed, size_t limit) {
  std::vector<uint8_t> bytes(limit);
  const int made =
      tale_inflate_file(static_cast<int>(file), static_cast<double>(offset),
                        static_cast<double>(compressed), static_cast<int>(limit), bytes.data());
  if (made < 0) return std::nullopt;
  bytes.resize(static_cast<size_t>(made));
  return bytes;
}

}  // namespace tale::frontend::web
