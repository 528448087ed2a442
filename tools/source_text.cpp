#include "tools/source_text.h"

#include <cstdio>
#include <optional>

#include "screen/cp437.h"
#include "tools/authoring_faults.h"

namespace tale::tools {

namespace {

std::string codePointName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

std::string hexByte(uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One UTF-8 character from the front of `text`: the code point and its length, or none when the
// bytes there are no well-formed character (overlong forms and surrogates included).
std::optional<std::pair<char32_t, size_t>> nextCodePoint(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return std::pair{char32_t{lead}, size_t{1}};
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || text.size() < length) return std::nullopt;
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return std::pair{c, length};
}

class LineEncoder {
 public:
  LineEncoder(int line, EncodedText& out) : line_(line), out_(out) {}

  // The line's bytes into the output; true when it ends with a backslash that joins it to the
  // next one.
  bool encode(std::string_view text) {
    int column = 1;
    size_t pos = 0;
    while (pos < text.size()) {
      if (text[pos] == '\\') {
        if (pos + 1 == text.size()) return true;
        if (text[pos + 1] == '\\') {
          emit('\\', column);
          pos += 2;
          column += 2;
          continue;
        }
        if (text[pos + 1] == 'x' && pos + 3 < text.size() && hexDigit(text[pos + 2]) >= 0 &&
            hexDigit(text[pos + 3]) >= 0) {
          emit(static_cast<uint8_t>(hexDigit(text[pos + 2]) * 16 + hexDigit(text[pos + 3])),
               column);
          pos += 4;
          column += 4;
          continue;
        }
        error(column, Fault::unknownEscape);
        return false;
      }
      auto decoded = nextCodePoint(text.substr(pos));
      if (!decoded) {
        error(column, Fault::notUtf8, {hexByte(static_cast<uint8_t>(text[pos]))});
        return false;
      }
      auto [c, length] = *decoded;
      if (c < 0x20 || c == 0x7F) {
        error(column, Fault::controlCharacter,
              {codePointName(c), hexByte(static_cast<uint8_t>(c))});
        return false;
      }
      auto byte = screen::cp437Byte(c);
      if (!byte) {
        error(column, Fault::notInCodePage, {text.substr(pos, length), codePointName(c)});
        return false;
      }
      emit(*byte, column);
      pos += length;
      ++column;
    }
    column_ = column;
    return false;
  }

  void end(uint8_t byte) { emit(byte, column_); }

 private:
  void emit(uint8_t byte, int column) {
    out_.bytes.push_back(byte);
    out_.places.push_back({line_, column});
  }
  void error(int column, Fault fault, std::initializer_list<std::string_view> values = {}) {
    out_.diagnostics.push_back(faultAt(fault, {}, line_, column, values));
  }

  int line_;
  int column_ = 1;
  EncodedText& out_;
};

}  // namespace

EncodedText encodeSourceText(std::string_view text, LineEnds ends) {
  EncodedText out;
  int line = 0;
  size_t start = 0;
  while (start < text.size()) {
    ++line;
    size_t newline = text.find('\n', start);
    const bool ended = newline != std::string_view::npos;
    std::string_view content = text.substr(start, ended ? newline - start : text.size() - start);
    start = ended ? newline + 1 : text.size();
    if (ended && !content.empty() && content.back() == '\r') content.remove_suffix(1);
    if (!content.empty() && content.front() == '#') continue;
    LineEncoder encoder(line, out);
    const bool joined = encoder.encode(content);
    if (!joined && (ended || ends.lastLineEnded)) encoder.end(ends.byte);
  }
  return out;
}

std::string decodeToSourceText(std::span<const uint8_t> bytes, LineEnds ends) {
  std::string text;
  bool lineStart = true;
  for (uint8_t b : bytes) {
    if (b == ends.byte) {
      text += '\n';
      lineStart = true;
      continue;
    }
    // Bytes that the text cannot show as themselves: control codes, the backslash, the
    // no-break space that no editor shows, and a '#' where it would start a note.
    if (b < 0x20 || b == 0x7F || b == 0xFF || (b == '#' && lineStart)) {
      text += "\\x" + hexByte(b);
    } else if (b == '\\') {
      text += "\\\\";
    } else {
      screen::appendUtf8(text, screen::cp437CodePoint(b));
    }
    lineStart = false;
  }
  // A last line without its line end still ends the text file as editors want it, joined so
  // that it builds to no line end.
  if (!bytes.empty() && bytes.back() != ends.byte) text += "\\\n";
  return text;
}

}  // namespace tale::tools
