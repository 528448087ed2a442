#include "frontend/terminal/terminal_replies.h"

#include <charconv>
#include <vector>

namespace tale::frontend::terminal {

namespace {

constexpr std::string_view replyStart = "\x1b[?";

// The numbers of "1;0;1000;850", none when a field is empty or not a number.
std::optional<std::vector<int>> numbers(std::string_view fields) {
  std::vector<int> values;
  for (;;) {
    const size_t semicolon = fields.find(';');
    const std::string_view field = fields.substr(0, semicolon);
    int value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc{} || end != field.data() + field.size()) {
      return std::nullopt;
    }
    values.push_back(value);
    if (semicolon == std::string_view::npos) return values;
    fields.remove_prefix(semicolon + 1);
  }
}

std::optional<screen::PixelSize> sixelGeometryOf(std::string_view fields) {
  const std::optional<std::vector<int>> values = numbers(fields);
  if (!values || values->size() != 4 || (*values)[0] != 2 || (*values)[1] != 0) return std::nullopt;
  const screen::PixelSize size{(*values)[2], (*values)[3]};
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  return size;
}

}  // namespace

TerminalReplies findReplies(std::string_view bytes) {
  TerminalReplies replies;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t start = bytes.find(replyStart, at);
    replies.typed.append(bytes.substr(at, start == std::string_view::npos ? start : start - at));
    if (start == std::string_view::npos) break;
    // The parameters, digits and semicolons, then the byte that ends the answer.
    const size_t fieldsStart = start + replyStart.size();
    const size_t end = bytes.find_first_not_of("0123456789;", fieldsStart);
    if (end == std::string_view::npos) {
      // Cut short: the rest has not come yet.
      replies.typed.append(bytes.substr(start));
      break;
    }
    const std::string_view fields = bytes.substr(fieldsStart, end - fieldsStart);
    if (bytes[end] == 'c') {
      replies.attributes = std::string(bytes.substr(start, end + 1 - start));
    } else if (bytes[end] == 'S') {
      if (auto geometry = sixelGeometryOf(fields)) replies.sixelGeometry = geometry;
    } else {
      // No answer to what was asked (a key's sequence, say): the bytes were typed.
      replies.typed.append(bytes.substr(start, end + 1 - start));
    }
    at = end + 1;
  }
  return replies;
}

}  // namespace tale::frontend::terminal
