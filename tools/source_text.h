// The text form of a story's text files (story.txt, credits.txt): UTF-8 in the characters of
// the screen's code page, one line of text a line end of the built file, and escapes for the
// bytes that plain text cannot hold. Both directions are pure functions; encoding what decoding
// gave yields the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/diagnostic.h"

namespace tale::tools {

// What a built file's line ends are, and whether the last line gets one without a line end of
// its own in the text: a story's lines end at CR, and its last one only where the text says so;
// every credits line ends with a NUL, the last one too.
struct LineEnds {
  uint8_t byte = '\r';
  bool lastLineEnded = false;
};
inline constexpr LineEnds storyLineEnds{'\r', false};
inline constexpr LineEnds creditsLineEnds{0, true};

// Where a byte of the built file came from in the text, 1-based, columns in characters.
struct SourcePlace {
  int line = 1;
  int column = 1;
};

struct EncodedText {
  std::vector<uint8_t> bytes;
  std::vector<SourcePlace> places;      // one a byte
  std::vector<Diagnostic> diagnostics;  // file left empty
  bool ok() const { return !hasErrors(diagnostics); }
};

// The text form, line by line (LF or CR LF ends a line):
//   a line that begins with '#'   a note for the author, which builds to nothing
//   \\                            a backslash
//   \xHH                          the byte HH (two hexadecimal digits)
//   \ at the end of a line        that line end builds to nothing
// Every other character is the code page 437 byte that shows it; one the code page has not,
// a control character or text that is not UTF-8 is an error.
EncodedText encodeSourceText(std::string_view text, LineEnds ends);

// The text form of any bytes: encodeSourceText gives them back exactly.
std::string decodeToSourceText(std::span<const uint8_t> bytes, LineEnds ends);

}  // namespace tale::tools
