// Names and bytes from files as a terminal may show them. A folder's name, a credits line or a
// byte of a story can hold anything, and a terminal obeys control characters: ESC and CSI
// sequences would set its title, leave the alternate screen or move the cursor over what it
// shows. Every such text goes through shownText before it reaches a terminal's screen or
// standard error; ShownTextBuffer does it for a whole stream.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>

namespace tale {

// `bytes` with every byte that is no printable character of valid UTF-8 as \xHH (two upper
// hexadecimal digits): the C0 controls and DEL, the C1 controls U+0080 to U+009F (each byte
// of their UTF-8 form), and each byte of a sequence that is not UTF-8 (a stray or missing
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF). Everything else, the
// backslash included, stays as it is.
std::string shownText(std::string_view bytes);

// A stream buffer that writes what it is given to `to` as shownText shows it, the line ends
// aside, which stay line ends. A character whose UTF-8 bytes come in two writes is held back
// until it is whole, or until the buffer is flushed.
class ShownTextBuffer : public std::streambuf {
 public:
  explicit ShownTextBuffer(std::streambuf* to) : to_(to) {}
  ~ShownTextBuffer() override;
  ShownTextBuffer(const ShownTextBuffer&) = delete;
  ShownTextBuffer& operator=(const ShownTextBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // Writes what is pending as far as it is whole; all of it when `all`.
  bool emit(bool all);

  std::streambuf* to_;
  std::string pending_;
};

}  // namespace tale
