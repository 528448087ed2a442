// A small model of a terminal's screen for the tests: it follows cursor moves, clearing the
// screen, the SGR colours and underline and the characters written, so that a test can ask
// what each cell shows after some output. Other sequences are skipped.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tale::frontend::terminal {

class TerminalGrid {
 public:
  TerminalGrid(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns) * rows) {}

  struct Cell {
    bool written = false;
    std::string background;  // the SGR parameters that set it, "" for the default
    std::string foreground;  // likewise
    bool underline = false;
    std::string glyph;  // UTF-8
    bool operator==(const Cell&) const = default;
  };
  const Cell& at(int column, int row) const {
    return cells_[static_cast<size_t>(row) * columns_ + column];
  }

  void feed(const std::string& out) {
    size_t i = 0;
    while (i < out.size()) {
      if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
        size_t end =
            out.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
        if (end == std::string::npos) return;
        sequence(out.substr(i + 2, end - i - 2), out[end]);
        i = end + 1;
        continue;
      }
      // One cell a character; UTF-8 continuation bytes go with the cell before.
      if ((static_cast<unsigned char>(out[i]) & 0xC0) != 0x80) {
        put(out[i]);
      } else if (last_) {
        last_->glyph += out[i];
      }
      ++i;
    }
  }

 private:
  void put(char byte) {
    last_ = nullptr;
    if (column_ < columns_ && row_ < rows_) {
      Cell& cell = cells_[static_cast<size_t>(row_) * columns_ + column_];
      cell.written = true;
      cell.background = background_;
      cell.foreground = foreground_;
      cell.underline = underline_;
      cell.glyph = std::string(1, byte);
      last_ = &cell;
    }
    ++column_;
  }
  void sequence(const std::string& parameters, char final) {
    if (final == 'H') {
      size_t semicolon = parameters.find(';');
      row_ = std::stoi(parameters.substr(0, semicolon)) - 1;
      column_ = std::stoi(parameters.substr(semicolon + 1)) - 1;
    } else if (final == 'm') {
      setGraphics(parameters);
    } else if (final == 'J' && parameters == "2") {
      cells_.assign(cells_.size(), Cell{});
      last_ = nullptr;
    }
  }
  void setGraphics(const std::string& parameters) {
    std::vector<std::string> list;
    size_t start = 0;
    for (;;) {
      size_t semicolon = parameters.find(';', start);
      list.push_back(parameters.substr(start, semicolon - start));
      if (semicolon == std::string::npos) break;
      start = semicolon + 1;
    }
    for (size_t k = 0; k < list.size(); ++k) {
      const std::string& p = list[k];
      if (p.empty() || p == "0") {
        background_.clear();
        foreground_.clear();
        underline_ = false;
      } else if (p == "49") {
        background_.clear();
      } else if (p == "39") {
        foreground_.clear();
      } else if (p == "4" || p == "24") {
        underline_ = p == "4";
      } else if (p == "48" && k + 1 < list.size()) {
        size_t count = list[k + 1] == "2" ? 4 : 2;
        background_.clear();
        for (size_t j = k; j <= k + count && j < list.size(); ++j) background_ += list[j] + ";";
        k += count;
      } else if (p == "38" && k + 1 < list.size()) {
        size_t count = list[k + 1] == "2" ? 4 : 2;
        foreground_.clear();
        for (size_t j = k; j <= k + count && j < list.size(); ++j) foreground_ += list[j] + ";";
        k += count;
      } else if ((p.size() == 2 && p[0] == '4') || (p.size() == 3 && p.rfind("10", 0) == 0)) {
        background_ = p;
      } else if (p.size() == 2 && (p[0] == '3' || p[0] == '9')) {
        foreground_ = p;
      }
    }
  }

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  int column_ = 0;
  int row_ = 0;
  std::string background_;
  std::string foreground_;
  bool underline_ = false;
  Cell* last_ = nullptr;  // the cell that the last character went into
};

}  // namespace tale::frontend::terminal
