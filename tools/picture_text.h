// The text form of pictures: one command a line, to read and write pictures by hand. Both
// directions are pure functions; assembling what disassembling gave yields the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/diagnostic.h"
#include "tools/source_text.h"
#include "tools/story_faults.h"

namespace tale::tools {

// Lines, each one of (numbers decimal, bytes hex; `;` or `#` starts a comment):
//   polyline X,Y X,Y [X,Y ...]      rects X,Y W,H [X,Y W,H ...]
//   ellipses CX,CY RX,RY [...]      fill COLOUR [X,Y ...]          end
//   skip HH ...   bytes that the interpreter passes over where it expects a command
//   tail HH ...   bytes behind the end byte, which the interpreter never reads
//   partial HH ...  the last bytes of a picture that ends inside a command
std::string disassemblePicture(std::span<const uint8_t> bytes);

struct AssembledPicture {
  std::vector<uint8_t> bytes;
  std::vector<SourcePlace> places;      // where each byte came from in the text
  std::vector<Diagnostic> diagnostics;  // file left empty; line and column of the text
  bool ok() const { return !hasErrors(diagnostics); }
};

// Errors for lines that cannot be read; warnings where the reader would take the bytes
// differently from what the text seems to say, drawn as `use` says.
AssembledPicture assemblePicture(std::string_view text, const PictureUse& use = {});

}  // namespace tale::tools
