// The text form of pictures back to bytes, with the warnings of what the reader would read
// differently from what the text says.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

#include "story/picture_items.h"
#include "tools/authoring_faults.h"
#include "tools/picture_text.h"
#include "tools/story_faults.h"

namespace tale::tools {

namespace {

std::string hex(uint8_t b) {
  const char* digits = "0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 15]};
}

const picture::Command* commandNamed(std::string_view word) {
  for (const picture::Command& command : picture::commands) {
    if (command.name == word) return &command;
  }
  return nullptr;
}

// The words that may open a line, for the message of a line that opens with none.
std::string commandWords() {
  std::string words;
  for (const picture::Command& command : picture::commands) {
    words += std::string(command.name) + ", ";
  }
  return words + "skip, tail or partial";
}

// One line's worth of output: its bytes, the column each came from, and what made them.
struct Element {
  story::ItemKind kind = story::ItemKind::skip;
  const picture::Command* command = nullptr;  // the row of a command line
  int line = 0;
  int column = 0;
  std::vector<uint8_t> bytes;
  std::vector<int> columns;
};

// The lines of bytes that no command reads.
constexpr std::array<std::string_view, 3> rawWords = {"skip", "tail", "partial"};

// How many single-letter edits turn one word into the other.
size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "; did you mean 'polyline'?" for a word a slip or two away from a command, else nothing.
std::string suggestion(std::string_view word) {
  std::string_view best;
  size_t bestDistance = 3;
  auto consider = [&](std::string_view candidate) {
    const size_t distance = editDistance(word, candidate);
    if (distance < bestDistance && distance < candidate.size()) {
      best = candidate;
      bestDistance = distance;
    }
  };
  for (const picture::Command& command : picture::commands) consider(command.name);
  for (std::string_view raw : rawWords) consider(raw);
  return best.empty() ? "" : "; did you mean '" + std::string(best) + "'?";
}

class LineReader {
 public:
  LineReader(std::string_view text, int line, std::vector<Diagnostic>& out)
      : text_(text), line_(line), out_(out) {}

  // The line as one element, or none when it holds no command or has an error.
  std::optional<Element> read() {
    if (atEnd()) return std::nullopt;
    int column = here();
    std::string word;
    while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_++])));
    }
    if (word.empty()) return fail(column, Fault::expectedCommand, {commandWords()});
    Element e;
    e.line = line_;
    e.column = column;
    bool ok = true;
    if (const picture::Command* command = commandNamed(word)) {
      e.kind = story::ItemKind::command;
      e.command = command;
      emit(e, command->byte, column);
      ok = operands(e, *command);
    } else if (std::find(rawWords.begin(), rawWords.end(), word) != rawWords.end()) {
      e.kind = word == "skip"   ? story::ItemKind::skip
               : word == "tail" ? story::ItemKind::tail
                                : story::ItemKind::partial;
      ok = rawBytes(e);
    } else {
      return fail(column, Fault::unknownCommand, {word, suggestion(word)});
    }
    if (!ok) return std::nullopt;
    if (!atEnd()) return fail(here(), Fault::unexpectedText, {wordHere()});
    return e;
  }

 private:
  int here() const { return static_cast<int>(pos_) + 1; }

  // The text from here to the next blank or comment, as a message names it.
  std::string wordHere() const {
    size_t end = pos_;
    while (end < text_.size() && text_[end] != ' ' && text_[end] != '\t' && text_[end] != ';' &&
           text_[end] != '#')
      ++end;
    return std::string(text_.substr(pos_, std::max(end, pos_ + 1) - pos_));
  }

  void skipBlanks() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r'))
      ++pos_;
  }
  bool atEnd() {
    skipBlanks();
    return pos_ >= text_.size() || text_[pos_] == ';' || text_[pos_] == '#';
  }
  bool atSeparator() const {
    return pos_ >= text_.size() || text_[pos_] == ' ' || text_[pos_] == '\t' ||
           text_[pos_] == '\r' || text_[pos_] == ';' || text_[pos_] == '#';
  }

  std::nullopt_t fail(int column, Fault fault,
                      std::initializer_list<std::string_view> values = {}) {
    out_.push_back(faultAt(fault, {}, line_, column, values));
    return std::nullopt;
  }
  bool error(int column, Fault fault, std::initializer_list<std::string_view> values = {}) {
    fail(column, fault, values);
    return false;
  }
  static void emit(Element& e, uint8_t b, int column) {
    e.bytes.push_back(b);
    e.columns.push_back(column);
  }

  std::optional<uint8_t> number(const char* what) {
    int column = here();
    unsigned value = 0;
    size_t start = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      if (value <= 255) value = value * 10 + static_cast<unsigned>(text_[pos_] - '0');
      ++pos_;
    }
    if (pos_ == start) {
      fail(column, Fault::expectedValue, {what});
      return std::nullopt;
    }
    if (value > 255) {
      fail(column, Fault::numberAbove255, {text_.substr(start, pos_ - start)});
      return std::nullopt;
    }
    return static_cast<uint8_t>(value);
  }

  // One point x,y (blanks allowed around the comma); true when read.
  bool point(Element& e) {
    int column = here();
    auto x = number("a number");
    if (!x) return false;
    skipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != ',') {
      fail(here(), Fault::expectedComma);
      return false;
    }
    ++pos_;
    skipBlanks();
    int yColumn = here();
    auto y = number("a number after ','");
    if (!y) return false;
    if (!atSeparator()) {
      fail(here(), Fault::unexpectedText, {text_.substr(pos_, 1)});
      return false;
    }
    emit(e, *x, column);
    emit(e, *y, yColumn);
    return true;
  }

  // A lone number, such as the fill's colour, where a group of an odd count of bytes begins.
  bool loneNumber(Element& e, const char* what) {
    skipBlanks();
    int column = here();
    auto value = number(what);
    if (!value) return false;
    if (!atSeparator()) return error(here(), Fault::unexpectedText, {text_.substr(pos_, 1)});
    emit(e, *value, column);
    return true;
  }

  // The groups of a command as the table gives them: a group's bytes are written as its first
  // alone when their count is odd, then as pairs. The first group is whole or the line is an
  // error; so is a further group cut short.
  bool operands(Element& e, const picture::Command& command) {
    const bool fill = command.byte == picture::command::fill;
    // Where the group of operand byte `i` (counted after the command byte) begins, and its size.
    auto groupStart = [&](size_t i) {
      if (i < command.firstBytes || command.groupBytes == 0) return size_t{0};
      return command.firstBytes +
             (i - command.firstBytes) / command.groupBytes * command.groupBytes;
    };
    auto groupSize = [&](size_t i) -> size_t {
      return i < command.firstBytes ? command.firstBytes : command.groupBytes;
    };
    while (true) {
      const size_t i = e.bytes.size() - 1;
      const bool more = i < command.firstBytes || command.groupBytes != 0;
      // A first group that opens with a lone number needs it, at the end of the line too.
      const bool needed = i == 0 && command.firstBytes % 2 != 0;
      if (!needed && atEnd()) break;
      if (!more) {
        return error(here(), Fault::unexpectedAfterCommand, {wordHere(), command.name});
      }
      const size_t at = e.bytes.size();
      if (groupStart(i) == i && groupSize(i) % 2 != 0) {
        if (!loneNumber(e, fill && i == 0 ? "a colour" : "a number")) return false;
      } else if (!point(e)) {
        return false;
      }
      if (i >= command.firstBytes && groupStart(i) == i && e.bytes[at] >= story::firstCommandByte) {
        out_.push_back(faultAt(Fault::coordinateEndsCommand, {}, line_, e.columns[at],
                               {std::to_string(e.bytes[at]), command.name, command.groupName}));
      }
    }
    const size_t count = e.bytes.size() - 1;
    const bool whole =
        count >= command.firstBytes &&
        (command.groupBytes == 0 ? count == command.firstBytes
                                 : (count - command.firstBytes) % command.groupBytes == 0);
    if (!whole) {
      return error(e.column, Fault::wrongOperands, {command.name, command.operands});
    }
    return true;
  }

  bool rawBytes(Element& e) {
    while (!atEnd()) {
      int column = here();
      if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") pos_ += 2;
      unsigned value = 0;
      size_t start = pos_;
      while (pos_ < text_.size() && pos_ - start < 3 &&
             std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
        value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
      }
      if (pos_ == start || pos_ - start > 2 || !atSeparator()) {
        return error(column, Fault::expectedHexByte);
      }
      emit(e, static_cast<uint8_t>(value), column);
    }
    if (e.bytes.empty()) return error(e.column, Fault::expectedHexByte);
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_;
  std::vector<Diagnostic>& out_;
};

// How the reader takes bytes below F0 that open a line after `previous`, or empty when it
// takes them as commands.
std::string continuation(const Element& previous) {
  if (previous.command == nullptr || previous.command->groupBytes == 0) return {};
  return "as another " + std::string(previous.command->groupName) + " of the " +
         std::string(previous.command->name) + " above";
}

// What the lines mean together: bytes that continue a command, lines behind the end byte.
void warnAcrossLines(const std::vector<Element>& elements, std::vector<Diagnostic>& out) {
  auto warn = [&](int line, int column, Fault fault,
                  std::initializer_list<std::string_view> values = {}) {
    out.push_back(faultAt(fault, {}, line, column, values));
  };
  bool ended = false;
  bool warnedUnread = false;
  const Element* previous = nullptr;
  for (const Element& e : elements) {
    if (e.kind == story::ItemKind::skip) {
      for (size_t i = 0; i < e.bytes.size(); ++i) {
        if (story::isCommandByte(e.bytes[i]) && !ended) {
          warn(e.line, e.columns[i], Fault::commandByteSkipped, {hex(e.bytes[i])});
        }
      }
    }
    if (e.kind == story::ItemKind::tail && !ended) warn(e.line, e.column, Fault::tailBeforeEnd);
    if (ended && e.kind != story::ItemKind::tail && !warnedUnread) {
      warn(e.line, e.column, Fault::lineAfterEnd);
      warnedUnread = true;
    }
    if (previous && !ended && e.kind != story::ItemKind::partial &&
        e.bytes[0] < story::firstCommandByte) {
      if (const std::string how = continuation(*previous); !how.empty()) {
        warn(e.line, e.columns[0], Fault::continuesCommandAbove, {hex(e.bytes[0]), how});
      }
    }
    if (e.command != nullptr && e.command->endsPicture) ended = true;
    previous = &e;
  }
}

// What the reader makes of the bytes, as `tale check` finds it in a picture file, each fault at
// the line and column its byte came from; a fault of the whole picture at its last line.
void warnOfTheBytes(const AssembledPicture& picture, const PictureUse& use, int lastLine,
                    std::vector<Diagnostic>& out) {
  for (const FoundFault& found : pictureFaults(picture.bytes, picture.bytes.size(), use)) {
    const SourcePlace place =
        found.offset ? picture.places[*found.offset] : SourcePlace{lastLine, 0};
    out.push_back(diagnosticOf(found, {}, place.line, place.column));
  }
}

}  // namespace

AssembledPicture assemblePicture(std::string_view text, const PictureUse& use) {
  AssembledPicture result;
  std::vector<Element> elements;
  int lineNo = 0;
  int lastContent = 0;
  int partialLine = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++lineNo;
    LineReader reader(text.substr(start, end - start), lineNo, result.diagnostics);
    if (auto e = reader.read()) {
      if (partialLine) {
        result.diagnostics.push_back(
            faultAt(Fault::afterPartial, {}, lineNo, e->column, {std::to_string(partialLine)}));
      } else {
        if (e->kind == story::ItemKind::partial) partialLine = lineNo;
        elements.push_back(std::move(*e));
      }
      lastContent = lineNo;
    }
    start = end + 1;
  }
  if (!result.ok()) return result;
  for (const Element& e : elements) {
    result.bytes.insert(result.bytes.end(), e.bytes.begin(), e.bytes.end());
    for (int column : e.columns) result.places.push_back({e.line, column});
  }
  warnAcrossLines(elements, result.diagnostics);
  warnOfTheBytes(result, use, lastContent, result.diagnostics);
  std::stable_sort(result.diagnostics.begin(), result.diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return a.line != b.line ? a.line < b.line : a.column < b.column;
                   });
  return result;
}

}  // namespace tale::tools
