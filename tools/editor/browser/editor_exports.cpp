// The picture editor's page (web/editor.html) calls these: the text form read and rewritten,
// the picture drawn, its bytes for saving, all by the code that `tale pic` and the reader run.
// What a call needs beyond its numbers it takes from the page's glue (`glue.input`), and what it
// gives back it hands to the glue: an answer as JSON, an image, bytes.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display_profile.h"
#include "story/picture_render.h"
#include "tools/editor/json_string.h"
#include "tools/editor/picture_editing.h"
#include "tools/editor/title_screen.h"

// clang-format off
EM_JS(int, tale_editor_input_size, (), {
  const input = Module.glue.input;
  return typeof input === "string" ? lengthBytesUTF8(input) : input.length;
});
EM_JS(void, tale_editor_input_text, (char* out, int size), {
  stringToUTF8(Module.glue.input, out, size);
});
EM_JS(void, tale_editor_input_bytes, (uint8_t* out), {
  HEAPU8.set(Module.glue.input, out);
});
EM_JS(void, tale_editor_input_numbers, (int32_t* out), {
  HEAP32.set(Int32Array.from(Module.glue.input), out >> 2);
});
EM_JS(void, tale_editor_answer, (const char* json), {
  Module.glue.answer(JSON.parse(UTF8ToString(json)));
});
EM_JS(void, tale_editor_image, (const uint8_t* rgba, int width, int height), {
  Module.glue.image(new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba,
    rgba + width * height * 4)), width, height));
});
EM_JS(void, tale_editor_bytes, (const uint8_t* bytes, int size), {
  Module.glue.bytes(HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

namespace {

namespace editor = tale::tools::editor;
namespace story = tale::story;
namespace tools = tale::tools;

// One picture being edited: its name, its text and what was read of it, and the last picture
// read without errors, which stays drawn while the text has an error.
struct EditorSession {
  std::string name;
  std::string text;
  tools::PictureUse use;
  editor::EditedPicture picture;
  std::vector<uint8_t> good{tale::picture::command::end};
};

std::string inputText() {
  const int size = tale_editor_input_size();
  std::string text(static_cast<size_t>(size) + 1, '\0');
  tale_editor_input_text(text.data(), size + 1);
  text.resize(static_cast<size_t>(size));
  return text;
}

std::vector<uint8_t> inputBytes() {
  std::vector<uint8_t> bytes(static_cast<size_t>(tale_editor_input_size()));
  if (!bytes.empty()) tale_editor_input_bytes(bytes.data());
  return bytes;
}

std::vector<int32_t> inputNumbers() {
  std::vector<int32_t> numbers(static_cast<size_t>(tale_editor_input_size()));
  if (!numbers.empty()) tale_editor_input_numbers(numbers.data());
  return numbers;
}

std::string pointJson(const editor::Point& p) {
  return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "]";
}

template <typename T, typename F>
std::string listJson(const std::vector<T>& items, F each) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + each(items[i]);
  return out + "]";
}

// What the page shows of the picture read: its messages, the bytes it uses, its commands with
// their handles, and the marks of faults at its points; with the text when the call made it.
void answer(const EditorSession& session, bool withText, std::optional<size_t> selected = {}) {
  const editor::EditedPicture& p = session.picture;
  std::string json = "{\"ok\":" + std::string(p.assembled.ok() ? "true" : "false");
  if (withText) json += ",\"text\":" + editor::jsonString(session.text);
  if (selected) json += ",\"selected\":" + std::to_string(*selected);
  json += ",\"messages\":" + listJson(p.assembled.diagnostics, [&](const tools::Diagnostic& d) {
            tools::Diagnostic named = d;
            named.file = session.name;
            return "{\"line\":" + std::to_string(d.line) +
                   ",\"column\":" + std::to_string(d.column) +
                   ",\"error\":" + (d.severity == tools::Severity::error ? "true" : "false") +
                   ",\"text\":" + editor::jsonString(tools::formatDiagnostic(named)) + "}";
          });
  json += ",\"budget\":{\"used\":" + std::to_string(p.budget.used) +
          ",\"limit\":" + std::to_string(p.budget.limit) +
          ",\"near\":" + (p.budget.nearLimit ? "true" : "false") +
          ",\"over\":" + (p.budget.overLimit ? "true" : "false") + "}";
  json += ",\"commands\":" + listJson(p.commands, [](const editor::EditedCommand& c) {
            return "{\"name\":" + editor::jsonString(c.command->name) +
                   ",\"line\":" + std::to_string(c.line) +
                   ",\"own\":" + (c.ownLine ? "true" : "false") + ",\"handles\":" +
                   listJson(c.handles, [](const editor::Handle& h) { return pointJson(h.at); }) +
                   "}";
          });
  json += ",\"marks\":" + listJson(p.marks, [](const editor::Mark& m) {
            return "{\"at\":" + pointJson(m.at) +
                   ",\"error\":" + (m.severity == tools::Severity::error ? "true" : "false") +
                   ",\"text\":" + editor::jsonString(m.message) + "}";
          });
  tale_editor_answer((json + "}").c_str());
}

void read(EditorSession& session, std::string text) {
  session.text = std::move(text);
  session.picture = editor::readPicture(session.text, session.use);
  if (session.picture.assembled.ok()) session.good = session.picture.assembled.bytes;
}

// The command that stands on `line`, if any.
std::optional<size_t> commandOnLine(const EditorSession& session, int line) {
  const std::vector<editor::EditedCommand>& commands = session.picture.commands;
  for (size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].line == line) return i;
  }
  return std::nullopt;
}

tools::PictureUse useOf(int banner, int reserve) {
  return {
      banner ? tale::runtime::FillContext::banner : tale::runtime::FillContext::storyPicture,
      static_cast<uint16_t>(std::clamp<int>(reserve, tale::runtime::minimumReserveSize, 0xFFFF))};
}

std::optional<size_t> commandIndex(const EditorSession& session, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= session.picture.commands.size()) return {};
  return static_cast<size_t>(index);
}

// What the page asks for, and the numbers it gives: the command to add after (or to change)
// first, then points.
enum class Edit {
  rectangle = 1,     // after, corner, opposite corner
  ellipse,           // after, centre, edge
  polyline,          // after, points
  fill,              // after, colour, seed
  handle,            // command, handle, where to
  remove,            // command
  move,              // command, -1 earlier or 1 later
  replacePolyline,   // command, points
  replaceRectangle,  // command, corner, opposite corner
};

// The image as the canvas takes it, four bytes a pixel.
void showImage(const tale::screen::Image& image) {
  std::vector<uint8_t> rgba(image.rgb.size() / 3 * 4, 0xFF);
  for (size_t i = 0, j = 0; i < image.rgb.size(); i += 3, j += 4) {
    std::copy_n(image.rgb.begin() + static_cast<std::ptrdiff_t>(i), 3,
                rgba.begin() + static_cast<std::ptrdiff_t>(j));
  }
  tale_editor_image(rgba.data(), image.width, image.height);
}

story::PictureRenderSettings settingsFor(int display, const tools::PictureUse& use) {
  story::PictureRenderSettings settings;
  const auto& profiles = tale::display::displayProfiles;
  settings.display = profiles[static_cast<size_t>(display) % profiles.size()].kind;
  settings.context = use.context;
  settings.reserveSize = use.reserveSize;
  // One pixel a grid dot, as `tale pic render --aspect off` draws it: the page scales it.
  settings.screen.aspect = false;
  return settings;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE EditorSession* tale_editor_open() {
  return std::make_unique<EditorSession>().release();
}

// glue.input: the picture's name, then its text (two calls' worth: name first).
EMSCRIPTEN_KEEPALIVE void tale_editor_name(EditorSession* session) {
  session->name = inputText();
}

// glue.input: the text form. `banner` and `reserve` say how the reader draws the picture.
EMSCRIPTEN_KEEPALIVE void tale_editor_read_text(EditorSession* session, int banner, int reserve) {
  session->use = useOf(banner, reserve);
  read(*session, inputText());
  answer(*session, false);
}

// glue.input: a picture file's bytes, as the reader loads them; read as their text form.
EMSCRIPTEN_KEEPALIVE void tale_editor_read_picture(EditorSession* session, int banner,
                                                   int reserve) {
  session->use = useOf(banner, reserve);
  std::vector<uint8_t> bytes = inputBytes();
  bytes.resize(std::min(bytes.size(), story::pictureBufferSize));
  read(*session, tools::disassemblePicture(bytes));
  answer(*session, true);
}

// glue.input: the numbers of the edit `kind`; the answer carries the text that it gives. An
// edit of a text with errors changes nothing.
EMSCRIPTEN_KEEPALIVE void tale_editor_edit(EditorSession* session, int kind) {
  const std::vector<int32_t> n = inputNumbers();
  const editor::EditedPicture& p = session->picture;
  auto at = [&](size_t i) { return i < n.size() ? n[i] : 0; };
  auto point = [&](size_t i) { return editor::Point{at(i), at(i + 1)}; };
  std::string text = session->text;
  std::optional<size_t> selected;
  int addedLine = 0;
  auto add = [&](const std::vector<uint8_t>& bytes) {
    editor::AddedCommand added =
        editor::withCommandAdded(text, p, bytes, commandIndex(*session, at(0)));
    text = std::move(added.text);
    addedLine = added.line;
  };
  auto points = [&] {
    std::vector<editor::Point> through;
    for (size_t i = 1; i + 1 < n.size(); i += 2) through.push_back(point(i));
    return through;
  };
  const std::optional<size_t> index = commandIndex(*session, at(0));
  if (p.assembled.ok()) {
    switch (static_cast<Edit>(kind)) {
      case Edit::rectangle:
        add(editor::rectangleBetween(point(1), point(3)));
        break;
      case Edit::ellipse:
        add(editor::ellipseAround(point(1), point(3)));
        break;
      case Edit::polyline:
        if (points().size() >= 2) add(editor::polylineThrough(points()));
        break;
      case Edit::fill:
        add(editor::fillFrom(static_cast<uint8_t>(at(1) & 15), point(2)));
        break;
      case Edit::replacePolyline:
        if (index && points().size() >= 2) {
          text = editor::withCommandChanged(text, p, *index, editor::polylineThrough(points()));
          selected = index;
        }
        break;
      case Edit::replaceRectangle:
        if (index) {
          text = editor::withCommandChanged(text, p, *index,
                                            editor::rectangleBetween(point(1), point(3)));
          selected = index;
        }
        break;
      case Edit::handle:
        if (index && static_cast<size_t>(at(1)) < p.commands[*index].handles.size()) {
          text = editor::withCommandChanged(
              text, p, *index,
              editor::withHandleMoved(p, *index, static_cast<size_t>(at(1)), point(2)));
          selected = index;
        }
        break;
      case Edit::remove:
        if (index) text = editor::withCommandDeleted(text, p, *index);
        break;
      case Edit::move:
        if (index) text = editor::withCommandMoved(text, p, *index, at(1) < 0 ? -1 : 1);
        break;
    }
  }
  read(*session, std::move(text));
  if (addedLine != 0) selected = commandOnLine(*session, addedLine);
  answer(*session, true, selected);
}

// The command drawn within `reach` of x, y, or -1.
EMSCRIPTEN_KEEPALIVE int tale_editor_command_at(EditorSession* session, int x, int y, int reach) {
  const auto found = editor::commandAt(session->picture, {x, y}, reach);
  return found ? static_cast<int>(*found) : -1;
}

// The last good picture on display `display` (an index of the display table) after its first
// `steps` drawing commands (all when negative), with the picture area's frame first when
// `frame` is set: the screen, 640 x 200.
EMSCRIPTEN_KEEPALIVE void tale_editor_draw(EditorSession* session, int display, int frame,
                                           int steps) {
  story::PictureRenderSettings settings = settingsFor(display, session->use);
  settings.frame = frame != 0;
  story::PictureBuffer picture = story::loadPictureBuffer(session->good);
  if (steps >= 0) picture = story::pictureAfter(picture, static_cast<size_t>(steps));
  showImage(story::renderPicture(picture, settings));
}

// The title screen with the last good picture as its banner, after its first `steps` drawing
// commands (all when negative): glue.input is the credits' source text.
EMSCRIPTEN_KEEPALIVE void tale_editor_title(EditorSession* session, int display, int steps) {
  const story::PictureRenderSettings settings = settingsFor(display, session->use);
  story::PictureBuffer picture = story::loadPictureBuffer(session->good);
  if (steps >= 0) picture = story::pictureAfter(picture, static_cast<size_t>(steps));
  showImage(editor::titleScreen(picture, inputText(), settings.display, session->use.reserveSize,
                                settings.screen));
}

// The drawing commands of the last good picture, for the step slider.
EMSCRIPTEN_KEEPALIVE int tale_editor_step_count(EditorSession* session) {
  return static_cast<int>(story::drawingCommandCount(story::loadPictureBuffer(session->good)));
}

// The last good picture's bytes, for saving.
EMSCRIPTEN_KEEPALIVE void tale_editor_saved_bytes(EditorSession* session) {
  tale_editor_bytes(session->good.data(), static_cast<int>(session->good.size()));
}

// The sixteen colours as display `display` shows them: sixteen areas side by side, each
// filled with its colour; the answer gives each one's rectangle in the image.
EMSCRIPTEN_KEEPALIVE void tale_editor_palette(EditorSession*, int display) {
  constexpr int width = 10;  // picture pixels a colour
  constexpr int height = 16;
  std::vector<uint8_t> bytes;
  std::string json = "{\"swatches\":[";
  for (int colour = 0; colour < 16; ++colour) {
    const int right = colour * width + width - 1;
    for (uint8_t b :
         editor::polylineThrough(std::vector<editor::Point>{{right, 0}, {right, height}})) {
      bytes.push_back(b);
    }
    json += std::string(colour ? "," : "") + "[" + std::to_string(colour * width * 4) + ",0," +
            std::to_string((width - 1) * 4) + "," + std::to_string(height) + "]";
  }
  for (uint8_t b :
       editor::polylineThrough(std::vector<editor::Point>{{0, height}, {159, height}})) {
    bytes.push_back(b);
  }
  for (int colour = 0; colour < 16; ++colour) {
    for (uint8_t b : editor::fillFrom(static_cast<uint8_t>(colour), {colour * width + 4, 4})) {
      bytes.push_back(b);
    }
  }
  bytes.push_back(tale::picture::command::end);
  showImage(story::renderPicture(story::loadPictureBuffer(bytes), settingsFor(display, {})));
  tale_editor_answer((json + "]}").c_str());
}

}  // extern "C"
