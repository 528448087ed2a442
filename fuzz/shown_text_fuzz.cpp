// Fuzzes the escaping of names and bytes for a terminal: any bytes, shown by shownText and by a
// ShownTextBuffer that is given them in pieces. What comes out is checked against a reading of
// the same bytes by the table of well-formed UTF-8 sequences, independent of the code under
// test: each printable character as it was, every other byte as \xHH; nothing a terminal would
// obey is left, and showing it again changes nothing. The stream gives each line as shownText
// gives it, however its writes cut the bytes.
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "base/shown_text.h"

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
size_t wellFormed(std::string_view s) {
  auto at = [&](size_t i) { return i < s.size() ? static_cast<uint8_t>(s[i]) : 0x100; };
  auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  const unsigned b0 = at(0);
  if (b0 < 0x80) return 1;
  if (in(b0, 0xC2, 0xDF)) return in(at(1), 0x80, 0xBF) ? 2 : 0;
  unsigned lo = 0x80;
  unsigned hi = 0xBF;
  if (b0 == 0xE0) lo = 0xA0;
  if (b0 == 0xED) hi = 0x9F;
  if (b0 == 0xF0) lo = 0x90;
  if (b0 == 0xF4) hi = 0x8F;
  if (in(b0, 0xE0, 0xEF)) return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) ? 3 : 0;
  if (in(b0, 0xF0, 0xF4)) {
    return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

std::string expectedShown(std::string_view s) {
  std::string shown;
  while (!s.empty()) {
    const size_t length = wellFormed(s);
    const auto b0 = static_cast<uint8_t>(s[0]);
    const bool control = length == 1
                             ? b0 < 0x20 || b0 == 0x7F
                             : length == 2 && b0 == 0xC2 && static_cast<uint8_t>(s[1]) <= 0x9F;
    if (length == 0 || control) {
      static constexpr char digits[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += digits[b0 >> 4];
      shown += digits[b0 & 15];
      s.remove_prefix(1);
    } else {
      shown.append(s.substr(0, length));
      s.remove_prefix(length);
    }
  }
  return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte says where the stream's writes are cut; the rest is the text.
  const size_t step = 1 + data[0] % 7;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string shown = tale::shownText(bytes);
  if (shown != expectedShown(bytes)) std::abort();
  if (tale::shownText(shown) != shown) std::abort();
  std::ostringstream written;
  {
    tale::ShownTextBuffer buffer(written.rdbuf());
    std::ostream out(&buffer);
    for (size_t at = 0; at < bytes.size(); at += step) out << bytes.substr(at, step);
  }
  std::string lines;
  std::string_view rest = bytes;
  for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    lines += tale::shownText(rest.substr(0, end)) + "\n";
    rest.remove_prefix(end + 1);
  }
  lines += tale::shownText(rest);
  if (written.str() != lines) std::abort();
  return 0;
}
