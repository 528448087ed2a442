#include "tools/manual_text.h"

#include <vector>

#include "base/split.h"

namespace tale::tools {

namespace {

constexpr size_t proseIndent = 4;
// A right column that would start this close to the edge moves onto a line of its own.
constexpr size_t narrowestColumn = 20;

size_t indentOf(std::string_view line) {
  const size_t n = line.find_first_not_of(' ');
  return n == std::string_view::npos ? line.size() : n;
}

bool isBlank(std::string_view line) {
  return indentOf(line) == line.size();
}

// Where the right column of a laid-out line starts, or npos when the line has none.
size_t rightColumn(std::string_view line) {
  const size_t gap = line.find("  ", indentOf(line));
  if (gap == std::string_view::npos) return gap;
  return line.find_first_not_of(' ', gap);
}

bool isProse(std::string_view line) {
  return indentOf(line) == proseIndent && rightColumn(line) == std::string_view::npos;
}

std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::string_view word : splitAt(text, " ")) {
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// The words filled into lines of `width`, the first after `first`, the others after `indent`
// blanks. A word longer than a line stands on a line of its own.
void fill(std::string& out, std::string first, size_t indent,
          const std::vector<std::string_view>& words, size_t width) {
  std::string line = std::move(first);
  bool empty = true;
  for (std::string_view word : words) {
    if (!empty && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.assign(indent, ' ');
      empty = true;
    }
    if (!empty) line += ' ';
    line += word;
    empty = false;
  }
  out += line + "\n";
}

}  // namespace

bool isManualSectionTitle(std::string_view line) {
  if (line.empty() || line.front() == ' ') return false;
  for (char c : line) {
    if (!(c >= 'A' && c <= 'Z') && c != ' ') return false;
  }
  return true;
}

std::string fitManual(std::string_view text, size_t width) {
  std::vector<std::string_view> lines = splitAt(text, "\n");
  const bool endsLine = !text.empty() && text.back() == '\n';
  if (endsLine) lines.pop_back();
  std::string out;
  bool synopsis = false;
  for (size_t i = 0; i < lines.size();) {
    const std::string_view line = lines[i];
    if (isBlank(line) || isManualSectionTitle(line)) {
      if (isManualSectionTitle(line)) synopsis = line == "SYNOPSIS";
      out += std::string(line) + "\n";
      ++i;
      continue;
    }
    if (synopsis) {
      // One form of the command a line, with the lines set in further that carry it on; one
      // too long goes on below, set in by four.
      const size_t indent = indentOf(line);
      std::vector<std::string_view> words = wordsOf(line);
      for (++i; i < lines.size() && !isBlank(lines[i]) && indentOf(lines[i]) > indent; ++i) {
        for (std::string_view word : wordsOf(lines[i])) words.push_back(word);
      }
      fill(out, std::string(indent, ' '), indent + proseIndent, words, width);
      continue;
    }
    if (isProse(line)) {
      std::vector<std::string_view> words;
      for (; i < lines.size() && isProse(lines[i]); ++i) {
        for (std::string_view word : wordsOf(lines[i])) words.push_back(word);
      }
      fill(out, std::string(proseIndent, ' '), proseIndent, words, width);
      continue;
    }
    const size_t right = rightColumn(line);
    const std::string_view described =
        right == std::string_view::npos ? std::string_view() : line.substr(right);
    if (right == std::string_view::npos) {
      // Text set in other than prose is: filled at its own indent, with the lines below
      // that carry on at that indent.
      const size_t indent = indentOf(line);
      std::vector<std::string_view> words;
      for (; i < lines.size() && !isBlank(lines[i]) && indentOf(lines[i]) == indent &&
             rightColumn(lines[i]) == std::string_view::npos;
           ++i) {
        for (std::string_view word : wordsOf(lines[i])) words.push_back(word);
      }
      fill(out, std::string(indent, ' '), indent, words, width);
      continue;
    }
    if (rightColumn(described) != std::string_view::npos) {
      // A table of more than two columns: as it stands.
      out += std::string(line) + "\n";
      ++i;
      continue;
    }
    std::vector<std::string_view> words = wordsOf(described);
    // The lines below that carry on the right column.
    for (++i; i < lines.size() && !isBlank(lines[i]) && indentOf(lines[i]) == right &&
              rightColumn(lines[i]) == std::string_view::npos;
         ++i) {
      for (std::string_view word : wordsOf(lines[i])) words.push_back(word);
    }
    std::string name(line.substr(0, right));
    size_t column = right;
    if (column + narrowestColumn > width) {
      // The name takes the line; what it is follows below, indented by the name's own indent
      // and four.
      out += std::string(line.substr(0, line.find("  ", indentOf(line)))) + "\n";
      column = indentOf(line) + proseIndent;
      name.assign(column, ' ');
    }
    fill(out, std::move(name), column, words, width);
  }
  if (!endsLine && !out.empty()) out.pop_back();
  return out;
}

}  // namespace tale::tools
