#include "base/shown_text.h"

#include <cstdint>

namespace tale {

namespace {

void appendEscaped(std::string& out, uint8_t byte) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 15];
}

// The length of the UTF-8 sequence of a printable character at the start of `bytes`: 0 when
// none starts there, whole or not; `whole` says whether it ends within `bytes`. A sequence cut
// short by the end of `bytes` gives the length it has so far and `whole` false.
size_t printableAt(std::string_view bytes, bool& whole) {
  whole = true;
  const auto lead = static_cast<uint8_t>(bytes[0]);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  size_t length = 0;
  uint32_t code = 0;
  uint32_t least = 0;  // the smallest code point of that length, below which it is overlong
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1FU, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0FU, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07U, least = 0x10000;
  } else {
    return 0;  // a continuation byte, or a lead byte of no UTF-8
  }
  for (size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) {
      // Cut short: whole or not is for the bytes still to come. What they could still make is
      // checked for its lead alone (E0 and F0 forms too short, ED surrogates, F4 beyond).
      whole = false;
      return i;
    }
    const auto next = static_cast<uint8_t>(bytes[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3FU);
  }
  const bool fits = code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  const bool c1 = code >= 0x80 && code <= 0x9F;
  return fits && !c1 ? length : 0;
}

}  // namespace

std::string shownText(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  while (!bytes.empty()) {
    bool whole = true;
    const size_t length = printableAt(bytes, whole);
    if (length == 0 || !whole) {
      appendEscaped(shown, static_cast<uint8_t>(bytes[0]));
      bytes.remove_prefix(1);
      continue;
    }
    shown.append(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  return shown;
}

ShownTextBuffer::~ShownTextBuffer() {
  emit(true);
}

bool ShownTextBuffer::emit(bool all) {
  size_t end = pending_.size();
  if (!all) {
    // A character that may still be made whole by the next write waits for it.
    for (size_t start = pending_.size() > 3 ? pending_.size() - 3 : 0; start < end; ++start) {
      bool whole = true;
      if (printableAt(std::string_view(pending_).substr(start), whole) != 0 && !whole) {
        end = start;
        break;
      }
    }
  }
  std::string out;
  std::string_view rest(pending_.data(), end);
  while (!rest.empty()) {
    const size_t line = rest.find('\n');
    out += shownText(rest.substr(0, line));
    if (line == std::string_view::npos) break;
    out += '\n';
    rest.remove_prefix(line + 1);
  }
  pending_.erase(0, end);
  const auto size = static_cast<std::streamsize>(out.size());
  return to_->sputn(out.data(), size) == size;
}

ShownTextBuffer::int_type ShownTextBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : c;
  pending_ += traits_type::to_char_type(c);
  return emit(false) ? c : traits_type::eof();
}

std::streamsize ShownTextBuffer::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<size_t>(n));
  return emit(false) ? n : 0;
}

int ShownTextBuffer::sync() {
  const bool written = emit(true);
  return written && to_->pubsync() == 0 ? 0 : -1;
}

}  // namespace tale
