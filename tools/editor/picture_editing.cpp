/*
 * Turns picture text into commands with handles and marks, and turns mouse edits back into text.
 * readPicture assembles the text and ties each command to its bytes and its line; the shape
 * functions make the bytes of a command, and the with... functions write such bytes into the text
 * or move and delete lines. An EditedPicture therefore has to come from the very text passed
 * beside it, since its line numbers index that text. The edits return new text and leave the
 * picture as it was, so the caller reads the result again before the next edit.
 */
#include "tools/editor/picture_editing.h"

#include <algorithm>
#include <cmath>

#include "story/picture_items.h"

namespace tale::tools::editor {

namespace {

// Coordinates outside a byte stick to its ends: -4 becomes 0 and 300 becomes 255, instead of
// wrapping round.
uint8_t byteOf(int value) {
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// The text's lines, each without its line end; the text ends with one where it did.
struct Lines {
  std::vector<std::string> lines;
  bool endsWithNewline = false;

  // Splits at newlines only, so a CR stays at the end of its line. "a\nb\n" gives the two lines a
  // and b with endsWithNewline set, not a third empty line; empty text gives no lines.
  explicit Lines(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      lines.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
    endsWithNewline = !text.empty() && text.back() == '\n';
  }

  // Gives back the same text when no line was changed, because the last newline is written only if
  // there was one.
  std::string joined() const {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      text += lines[i];
      if (i + 1 < lines.size() || endsWithNewline) text += '\n';
    }
    return text;
  }
};

// A command's bytes as the text form writes them, without the line end.
std::string commandText(std::span<const uint8_t> bytes) {
  std::string text = disassemblePicture(bytes);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// `line` with what stands before its comment replaced by `command`: its indent, the blanks
// before the comment and the comment stay; so does a CR at its end.
std::string rewrittenLine(const std::string& line, const std::string& command) {
  // The CR is set aside first so that it does not count as part of the command or its comment, and
  // is put back last.
  const bool cr = !line.empty() && line.back() == '\r';
  const std::string body = cr ? line.substr(0, line.size() - 1) : line;
  const size_t indent = body.find_first_not_of(" \t");
  std::string out = indent == std::string::npos ? "" : body.substr(0, indent);
  out += command;
  const size_t comment = body.find_first_of(";#");
  if (comment != std::string::npos && comment > 0) {
    // The blanks between the command and its comment stay as they were; at least one.
    const size_t blanks = body.find_last_not_of(" \t", comment - 1) + 1;
    // In "  cmd 1 2  ; x" the command ends at 9 and the comment starts at 11, so "  ; x" is kept.
    // In "cmd 1;x" both are 5, and a space is put in.
    out += blanks == comment ? " " + body.substr(comment) : body.substr(blanks);
  }
  if (cr) out += '\r';
  return out;
}

Point pointAt(std::span<const uint8_t> bytes, size_t at) {
  return {bytes[at], bytes[at + 1]};
}

// The handles of a command, by the meaning of its groups' pairs.
std::vector<Handle> handlesOf(const picture::Command& command, std::span<const uint8_t> bytes,
                              size_t offset) {
  // Handle offsets count from the start of the whole picture, while the loops count from the
  // command's own first byte; add joins the two. Where pairs come in groups, the handle with an
  // even index is the first pair and the odd one the second, which distanceTo and withHandleMoved
  // depend on.
  std::vector<Handle> handles;
  auto add = [&](Point at, size_t byte) { handles.push_back({at, offset + byte}); };
  switch (command.byte) {
    case picture::command::polyline:
      // Byte 0 is the command itself, so points start at 1. The bound leaves out a pair that lacks
      // its second byte.
      for (size_t at = 1; at + 1 < bytes.size(); at += 2) add(pointAt(bytes, at), at);
      break;
    case picture::command::rectangles:
    case picture::command::ellipses:
      for (size_t at = 1; at + 3 < bytes.size(); at += 4) {
        const Point first = pointAt(bytes, at);
        const Point second = pointAt(bytes, at + 2);
        add(first, at);
        // The second pair is a size, not a place, so the handle is put at the sum: bytes 10, 20,
        // 30, 5 give handles at (10, 20) and (40, 25). The sum may pass 255, which a Point can
        // hold.
        add({first.x + second.x, first.y + second.y}, at + 2);
      }
      break;
    case picture::command::fill:
      // Seeds start at 2, behind the command and its colour.
      for (size_t at = 2; at + 1 < bytes.size(); at += 2) add(pointAt(bytes, at), at);
      break;
    default:
      break;
  }
  return handles;
}

// The byte of the picture that a message at this line and column is about.
std::optional<size_t> byteAtPlace(const AssembledPicture& picture, const Diagnostic& d) {
  // Places run parallel to the bytes, so the index found is the byte's offset; the first match
  // wins.
  for (size_t i = 0; i < picture.places.size(); ++i) {
    if (picture.places[i].line == d.line && picture.places[i].column == d.column) return i;
  }
  return std::nullopt;
}

double distanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  // t is where the foot of the perpendicular falls along the segment, and clamping keeps it
  // between the ends. From (13, 4) to the segment (0, 0) to (10, 0), t is 1.3, cut to 1, and the
  // distance is 5. A segment of no length takes t as 0, which avoids dividing by zero.
  double t = length == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// How far `p` is from the outline that the command draws.
double distanceTo(const EditedCommand& command, std::span<const uint8_t> bytes, Point p) {
  // Stays infinite for a command without an outline here, such as a polyline of a single point, so
  // commandAt does not pick it with a finite reach.
  double nearest = INFINITY;
  const std::vector<Handle>& h = command.handles;
  switch (command.command->byte) {
    case picture::command::polyline:
      for (size_t i = 0; i + 1 < h.size(); ++i) {
        nearest = std::min(nearest, distanceToSegment(p, h[i].at, h[i + 1].at));
      }
      break;
    case picture::command::rectangles:
      for (size_t i = 0; i + 1 < h.size(); i += 2) {
        const Point a = h[i].at;
        const Point c = h[i + 1].at;
        const Point b{c.x, a.y};
        const Point d{a.x, c.y};
        for (auto [from, to] : {std::pair{a, b}, {b, c}, {c, d}, {d, a}}) {
          nearest = std::min(nearest, distanceToSegment(p, from, to));
        }
      }
      break;
    case picture::command::ellipses:
      for (size_t i = 0; i + 1 < h.size(); i += 2) {
        const Point centre = h[i].at;
        // The radii are read from the bytes, since the handle holds centre plus radius. Its offset
        // is picture-wide, so `bytes` must be the whole picture and not the command's part.
        const double rx = bytes[h[i + 1].offset];
        const double ry = bytes[h[i + 1].offset + 1];
        if (rx == 0 || ry == 0) {
          // A flat ellipse is a line through its centre.
          const Point radii{static_cast<int>(rx), static_cast<int>(ry)};
          const Point from{centre.x - radii.x, centre.y - radii.y};
          const Point to{centre.x + radii.x, centre.y + radii.y};
          nearest = std::min(nearest, distanceToSegment(p, from, to));
          continue;
        }
        // Scaled by the radii, the outline lies at 1. The result is an estimate: with radii 20 and
        // 10, a point 30 to the right of the centre has 1.5 here and counts as 5 away.
        const double along = std::hypot((p.x - centre.x) / rx, (p.y - centre.y) / ry);
        nearest = std::min(nearest, std::abs(along - 1) * std::min(rx, ry));
      }
      break;
    case picture::command::fill:
      for (const Handle& seed : h) {
        nearest = std::min(nearest, std::hypot(p.x - seed.at.x, p.y - seed.at.y));
      }
      break;
    default:
      break;
  }
  return nearest;
}

// The text's line where a new command goes: after command `after`'s line, else before the
// line of the end command, else after the last line.
size_t insertionLine(const EditedPicture& picture, const Lines& lines,
                     std::optional<size_t> after) {
  if (after && *after < picture.commands.size()) {
    return static_cast<size_t>(picture.commands[*after].line);
  }
  const AssembledPicture& assembled = picture.assembled;
  for (const story::PictureItem& item : story::splitPicture(assembled.bytes)) {
    if (item.is(picture::command::end)) {
      return static_cast<size_t>(assembled.places[item.offset].line) - 1;
    }
  }
  // Blank lines at the text's end stay behind the new command.
  size_t end = lines.lines.size();
  while (end > 0 && lines.lines[end - 1].find_first_not_of(" \t\r") == std::string::npos) --end;
  return end;
}

}  // namespace

EditedPicture readPicture(std::string_view text, const PictureUse& use) {
  EditedPicture picture;
  picture.assembled = assemblePicture(text, use);
  const AssembledPicture& assembled = picture.assembled;
  const std::vector<uint8_t>& bytes = assembled.bytes;
  // The budget is filled in before the check for errors, so the page can show it for faulty text
  // too.
  picture.budget.used = bytes.size();
  picture.budget.limit = story::pictureBufferSize;
  picture.budget.overLimit = bytes.size() > story::pictureBufferSize;
  // True from the last sixteenth of the buffer on, and still true once the limit is passed.
  picture.budget.nearLimit =
      bytes.size() > story::pictureBufferSize - story::pictureBufferSize / 16;
  // With errors the picture has no commands and no marks, so there is no index that an edit could
  // use.
  if (!assembled.ok()) return picture;
  for (const story::PictureItem& item : story::splitPicture(bytes)) {
    // The end command is left out, so it cannot be picked, moved or deleted as a command.
    if (item.kind != story::ItemKind::command || item.command->endsPicture) continue;
    EditedCommand command;
    command.command = item.command;
    command.offset = item.offset;
    command.size = item.size;
    command.line = assembled.places[item.offset].line;
    const size_t last = item.offset + item.size - 1;
    const bool startsLine =
        item.offset == 0 || assembled.places[item.offset - 1].line != command.line;
    const bool endsLine =
        last + 1 >= bytes.size() || assembled.places[last + 1].line != command.line;
    // True only if the neighbouring bytes stand on other lines and the command does not run over
    // several. The edits replace, swap or drop whole lines, so without this flag they would take
    // other commands along.
    command.ownLine = startsLine && endsLine && assembled.places[last].line == command.line;
    command.handles =
        handlesOf(*item.command, std::span(bytes).subspan(item.offset, item.size), item.offset);
    picture.commands.push_back(std::move(command));
  }
  for (const Diagnostic& d : assembled.diagnostics) {
    const std::optional<size_t> byte = byteAtPlace(assembled, d);
    if (!byte) continue;
    for (const EditedCommand& command : picture.commands) {
      for (const Handle& handle : command.handles) {
        // A handle's offset is that of its x byte, so a message placed at the y byte gives no
        // mark.
        if (handle.offset == *byte) picture.marks.push_back({handle.at, d.severity, d.message});
      }
    }
  }
  return picture;
}

// The corners may come in either order: (40, 25) and (10, 20) give x 10, y 20, width 30, height 5.
std::vector<uint8_t> rectangleBetween(Point a, Point b) {
  return {picture::command::rectangles, byteOf(std::min(a.x, b.x)), byteOf(std::min(a.y, b.y)),
          byteOf(std::abs(a.x - b.x)), byteOf(std::abs(a.y - b.y))};
}

// The edge point sets both radii at once, on whichever side of the centre it lies.
std::vector<uint8_t> ellipseAround(Point centre, Point edge) {
  return {picture::command::ellipses, byteOf(centre.x), byteOf(centre.y),
          byteOf(std::abs(edge.x - centre.x)), byteOf(std::abs(edge.y - centre.y))};
}

std::vector<uint8_t> polylineThrough(std::span<const Point> points) {
  std::vector<uint8_t> bytes{picture::command::polyline};
  for (const Point& p : points) {
    bytes.push_back(byteOf(p.x));
    bytes.push_back(byteOf(p.y));
  }
  return bytes;
}

// The colour goes in as it is; the page's edit call cuts it to 0 to 15 beforehand.
std::vector<uint8_t> fillFrom(uint8_t colour, Point seed) {
  return {picture::command::fill, colour, byteOf(seed.x), byteOf(seed.y)};
}

// Works on a copy of the command's bytes; an index or handle out of range throws from at().
std::vector<uint8_t> withHandleMoved(const EditedPicture& picture, size_t index, size_t handle,
                                     Point to) {
  const EditedCommand& command = picture.commands.at(index);
  const std::span<const uint8_t> all(picture.assembled.bytes);
  std::vector<uint8_t> bytes(
      all.begin() + static_cast<std::ptrdiff_t>(command.offset),
      all.begin() + static_cast<std::ptrdiff_t>(command.offset + command.size));
  const Handle& moved = command.handles.at(handle);
  const size_t at = moved.offset - command.offset;
  const uint8_t kind = command.command->byte;
  const bool pair = kind == picture::command::rectangles || kind == picture::command::ellipses;
  if (pair && handle % 2 == 1) {
    // The far corner or the edge: the second pair of the group, measured from the first.
    const Point first = pointAt(bytes, at - 2);
    const bool rectangle = kind == picture::command::rectangles;
    // With the first pair at (10, 20) and a drag to (4, 30), a rectangle gets width 0 and height
    // 10, as its corner stops at the first one, while an ellipse gets radii 6 and 10.
    bytes[at] = byteOf(rectangle ? to.x - first.x : std::abs(to.x - first.x));
    bytes[at + 1] = byteOf(rectangle ? to.y - first.y : std::abs(to.y - first.y));
  } else {
    // For a rectangle or ellipse this is the first pair; the sizes stay, so the whole shape moves.
    // For a polyline or a fill just this point moves.
    bytes[at] = byteOf(to.x);
    bytes[at + 1] = byteOf(to.y);
  }
  return bytes;
}

AddedCommand withCommandAdded(std::string_view text, const EditedPicture& picture,
                              std::span<const uint8_t> bytes, std::optional<size_t> after) {
  Lines lines(text);
  const size_t at = insertionLine(picture, lines, after);
  lines.lines.insert(lines.lines.begin() + static_cast<std::ptrdiff_t>(at), commandText(bytes));
  // A command that becomes the last line gets a line end, even if the text had none.
  if (at + 1 == lines.lines.size()) lines.endsWithNewline = true;
  // The line is counted from 1, like the places, so that the caller can find the new command by it
  // after reading the text again.
  return {lines.joined(), static_cast<int>(at) + 1};
}

std::string withCommandChanged(std::string_view text, const EditedPicture& picture, size_t index,
                               std::span<const uint8_t> bytes) {
  const EditedCommand& command = picture.commands.at(index);
  Lines lines(text);
  // A command that shares its line or spans several is left alone, and the caller gets the text
  // back unchanged.
  if (!command.ownLine) return std::string(text);
  std::string& line = lines.lines.at(static_cast<size_t>(command.line) - 1);
  line = rewrittenLine(line, commandText(bytes));
  return lines.joined();
}

std::string withCommandDeleted(std::string_view text, const EditedPicture& picture, size_t index) {
  const EditedCommand& command = picture.commands.at(index);
  Lines lines(text);
  if (!command.ownLine) return std::string(text);
  // The whole line goes, and with it any comment behind the command.
  lines.lines.erase(lines.lines.begin() + command.line - 1);
  return lines.joined();
}

std::string withCommandMoved(std::string_view text, const EditedPicture& picture, size_t index,
                             int step) {
  // Signed, so that moving the first command earlier gives -1 and is caught below instead of
  // wrapping to a huge index.
  const auto other = static_cast<std::ptrdiff_t>(index) + step;
  if (other < 0 || static_cast<size_t>(other) >= picture.commands.size()) return std::string(text);
  const EditedCommand& a = picture.commands.at(index);
  const EditedCommand& b = picture.commands.at(static_cast<size_t>(other));
  if (!a.ownLine || !b.ownLine) return std::string(text);
  Lines lines(text);
  // Whole lines trade places, so a comment behind a command goes with it, while lines between the
  // two stay where they are.
  std::swap(lines.lines.at(static_cast<size_t>(a.line) - 1),
            lines.lines.at(static_cast<size_t>(b.line) - 1));
  return lines.joined();
}

std::optional<size_t> commandAt(const EditedPicture& picture, Point at, double reach) {
  // Runs from the last command back, so that where several are within reach, the one drawn latest
  // is picked. The test lowers i before the body uses it, which lets the unsigned count stop at 0.
  for (size_t i = picture.commands.size(); i-- > 0;) {
    if (distanceTo(picture.commands[i], picture.assembled.bytes, at) <= reach) return i;
  }
  return std::nullopt;
}

}  // namespace tale::tools::editor
