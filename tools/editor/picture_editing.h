// What the picture editor does with a picture's text form: reads it as `tale pic asm` does,
// with each drawing command, the line it stands on and the points an author can drag; makes
// the bytes of commands drawn with the pointer; rewrites the text for a command added, changed,
// deleted or moved in the order; and finds the command drawn at a point. The text stays the
// author's: a command's own line is rewritten in place with its comment kept, and no other
// line is touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/commands.h"
#include "tools/picture_text.h"

namespace tale::tools::editor {

// A point in the picture's units: x 0 to 159 from the left, y from the top.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A point of a command that the author can drag: where it is, and the operand byte that holds
// its x (its y follows).
struct Handle {
  Point at;
  size_t offset = 0;  // in the picture's bytes
};

// A drawing command as the reader will read it (polyline, rectangles, ellipses or a fill).
struct EditedCommand {
  const picture::Command* command = nullptr;
  size_t offset = 0;  // its command byte in the picture
  size_t size = 0;    // its bytes, the command byte included
  int line = 0;       // the text line it starts on
  // Whether that line holds the command and nothing else, so that drawing can rewrite it.
  bool ownLine = false;
  std::vector<Handle> handles;  // in the order of its groups
};

// A fault of the picture that is about one of its points, to be marked there.
struct Mark {
  Point at;
  Severity severity = Severity::warning;
  std::string message;
};

// How many of the bytes that the reader loads the picture uses.
struct ByteBudget {
  size_t used = 0;
  size_t limit = 0;
  bool nearLimit = false;  // the last sixteenth of the limit
  bool overLimit = false;
};

struct EditedPicture {
  AssembledPicture assembled;  // bytes, places and messages, as `tale pic asm` gives them
  std::vector<EditedCommand> commands;
  std::vector<Mark> marks;
  ByteBudget budget;
};

// The text read as `tale pic asm` reads it, for a picture drawn as `use` says. When the text
// has errors, it has no bytes and no commands.
EditedPicture readPicture(std::string_view text, const PictureUse& use);

// The bytes of a command drawn with the pointer; every number is brought into 0 to 255.
// A rectangle between two opposite corners.
std::vector<uint8_t> rectangleBetween(Point a, Point b);
// An ellipse around `centre` through the corner `edge` of its bounding box.
std::vector<uint8_t> ellipseAround(Point centre, Point edge);
// A polyline through two points or more.
std::vector<uint8_t> polylineThrough(std::span<const Point> points);
// A fill in `colour` from `seed`.
std::vector<uint8_t> fillFrom(uint8_t colour, Point seed);

// The bytes of command `index` with its handle `handle` dragged to `to`: a polyline's point or
// a fill's seed moves; a rectangle's corner moves the rectangle and its far corner sizes it; an
// ellipse's centre moves it and its edge sets the radii.
std::vector<uint8_t> withHandleMoved(const EditedPicture& picture, size_t index, size_t handle,
                                     Point to);

// A text rewritten, and the line that its new command stands on.
struct AddedCommand {
  std::string text;
  int line = 0;
};

// The text with a line for the command `bytes` added: after command `after`, or else before
// the end command (at the text's end when it has none).
AddedCommand withCommandAdded(std::string_view text, const EditedPicture& picture,
                              std::span<const uint8_t> bytes, std::optional<size_t> after);
// The text with command `index`'s own line written for `bytes`, its indent and comment kept.
std::string withCommandChanged(std::string_view text, const EditedPicture& picture, size_t index,
                               std::span<const uint8_t> bytes);
// The text without command `index`'s own line.
std::string withCommandDeleted(std::string_view text, const EditedPicture& picture, size_t index);
// The text with command `index`'s own line swapped with that of the command before it (`step`
// -1) or after it (1); the lines between stay where they are.
std::string withCommandMoved(std::string_view text, const EditedPicture& picture, size_t index,
                             int step);

// The last command drawn within `reach` of `at`: an outline that passes there, or a seed.
std::optional<size_t> commandAt(const EditedPicture& picture, Point at, double reach);

}  // namespace tale::tools::editor
