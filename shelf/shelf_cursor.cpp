#include "shelf/shelf_cursor.h"

#include <algorithm>
#include <cctype>

#include "pc/key_table.h"

namespace tale::shelf {

namespace {

constexpr uint8_t enterCharacter = '\r';
constexpr uint8_t escCharacter = 0x1B;

uint8_t scanCodeOf(std::string_view name) {
  return pc::keyStrokeForName(name)->scanCode;
}

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

ShelfCursor::ShelfCursor(std::vector<std::string> titles, size_t pageRows)
    : pageRows_(std::max<size_t>(pageRows, 1)) {
  for (std::string& title : titles) {
    std::transform(title.begin(), title.end(), title.begin(), lower);
    folded_.push_back(std::move(title));
  }
}

ShelfAction ShelfCursor::press(pc::KeyStroke key) {
  if (key.characterCode == enterCharacter)
    return folded_.empty() ? ShelfAction::none : ShelfAction::open;
  if (key.characterCode == escCharacter) return ShelfAction::leave;
  if (folded_.empty()) return ShelfAction::none;
  const size_t last = folded_.size() - 1;
  const char typed = static_cast<char>(key.characterCode);
  if (key.characterCode >= 0x20 && key.characterCode < 0x7F && std::isalnum(key.characterCode)) {
    jumpTo(lower(typed));
    return ShelfAction::none;
  }
  typed_.clear();
  // The arrows and the paging keys give no character; they are known by their scan codes.
  if (key.characterCode != 0 && key.characterCode != 0xE0) return ShelfAction::none;
  const uint8_t scan = key.scanCode;
  const size_t page = pageRows_ * columns_;
  if (scan == scanCodeOf("left")) {
    selected_ = selected_ == 0 ? 0 : selected_ - 1;
  } else if (scan == scanCodeOf("right")) {
    selected_ = std::min(selected_ + 1, last);
  } else if (scan == scanCodeOf("up")) {
    if (selected_ >= columns_) selected_ -= columns_;
  } else if (scan == scanCodeOf("down")) {
    // Into the row below, to its last story when that row is shorter.
    if (selected_ / columns_ < last / columns_) selected_ = std::min(selected_ + columns_, last);
  } else if (scan == scanCodeOf("pgup")) {
    selected_ = selected_ < page ? 0 : selected_ - page;
  } else if (scan == scanCodeOf("pgdn")) {
    selected_ = std::min(selected_ + page, last);
  } else if (scan == scanCodeOf("home")) {
    selected_ = 0;
  } else if (scan == scanCodeOf("end")) {
    selected_ = last;
  }
  return ShelfAction::none;
}

void ShelfCursor::remove(size_t index) {
  if (index >= folded_.size()) return;
  folded_.erase(folded_.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < selected_) --selected_;
  selected_ = std::min(selected_, folded_.empty() ? 0 : folded_.size() - 1);
  typed_.clear();
}

// The typed letters so far and this one, when a title begins with them; else this letter
// alone, from the title after the picked one, so that typing it again steps through them.
void ShelfCursor::jumpTo(char letter) {
  auto beginsWith = [&](size_t i, const std::string& prefix) {
    return folded_[i].starts_with(prefix);
  };
  typed_ += letter;
  for (size_t i = 0; i < folded_.size() && typed_.size() > 1; ++i) {
    if (beginsWith(i, typed_)) {
      selected_ = i;
      return;
    }
  }
  typed_ = std::string(1, letter);
  for (size_t step = 1; step <= folded_.size(); ++step) {
    const size_t i = (selected_ + step) % folded_.size();
    if (beginsWith(i, typed_)) {
      selected_ = i;
      return;
    }
  }
}

}  // namespace tale::shelf
