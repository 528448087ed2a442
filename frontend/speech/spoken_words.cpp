#include "frontend/speech/spoken_words.h"

#include <array>
#include <string_view>

#include "screen/cp437.h"

namespace tale::frontend::speech {

namespace {

// The glyphs of control codes that a reader would name aloud; the others (bullets, arrows,
// the sexes' signs drawn as pictures) say nothing.
struct NamedGlyph {
  uint8_t byte;
  std::string_view name;
};
constexpr std::array<NamedGlyph, 8> namedGlyphs{{
    {0x01, "smiling face"},
    {0x02, "smiling face"},
    {0x03, "heart"},
    {0x04, "diamond"},
    {0x05, "club"},
    {0x06, "spade"},
    {0x0E, "music"},
    {0x0F, "sun"},
}};

bool isDrawingPiece(uint8_t byte) {
  // Shades, lines, corners and blocks, the square and the cell that holds nothing.
  return (byte >= 0xB0 && byte <= 0xDF) || byte == 0xFE || byte == 0xFF || byte == 0xA9 ||
         byte == 0x7F;
}

bool isSentenceEnd(char c) {
  return c == '.' || c == '!' || c == '?';
}
bool isClosing(char c) {
  return c == '"' || c == '\'' || c == ')';
}

// The words of one row, in UTF-8: a character as it is, a named glyph as its name between
// spaces, a glyph without a name or a drawing piece as a space.
std::string rowWords(const std::array<uint8_t, pc::textColumns>& row) {
  std::string out;
  for (uint8_t byte : row) {
    if (byte == 0 || byte == ' ' || isDrawingPiece(byte)) {
      out.push_back(' ');
    } else if (byte < 0x20) {
      out.push_back(' ');
      for (const NamedGlyph& glyph : namedGlyphs) {
        if (glyph.byte == byte) out.append(glyph.name).push_back(' ');
      }
    } else {
      screen::appendUtf8(out, screen::cp437CodePoint(byte));
    }
  }
  return out;
}

// Appends `text`'s words to `paragraph`, one space between words.
void appendWords(std::string& paragraph, std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (!paragraph.empty()) paragraph.push_back(' ');
    paragraph.append(text.substr(start, end - start));
    at = end;
  }
}

// A paragraph's sentences: each ends after a full stop, a question or an exclamation mark
// (and the quote or bracket that closes on it) that a space follows, unless the next word
// starts in lower case ("Hello?" he said), or where the paragraph ends.
void splitSentences(const std::string& paragraph, std::vector<std::string>& sentences) {
  size_t start = 0;
  for (size_t at = 0; at < paragraph.size(); ++at) {
    if (paragraph[at] != ' ' || at == 0) continue;
    if (at + 1 < paragraph.size() && paragraph[at + 1] >= 'a' && paragraph[at + 1] <= 'z') {
      continue;
    }
    size_t last = at - 1;
    while (last > start && isClosing(paragraph[last])) --last;
    if (!isSentenceEnd(paragraph[last])) continue;
    sentences.push_back(paragraph.substr(start, at - start));
    start = at + 1;
  }
  if (start < paragraph.size()) sentences.push_back(paragraph.substr(start));
}

}  // namespace

std::vector<std::string> spokenSentences(const pc::TextGrid& grid) {
  std::vector<std::string> sentences;
  std::string paragraph;
  for (const auto& row : grid) {
    const std::string words = rowWords(row);
    if (words.find_first_not_of(' ') == std::string::npos) {
      splitSentences(paragraph, sentences);
      paragraph.clear();
    } else {
      appendWords(paragraph, words);
    }
  }
  splitSentences(paragraph, sentences);
  return sentences;
}

std::string spokenText(const pc::TextGrid& grid) {
  std::string text;
  for (const std::string& sentence : spokenSentences(grid)) {
    if (!text.empty()) text.push_back(' ');
    text += sentence;
  }
  return text;
}

}  // namespace tale::frontend::speech
