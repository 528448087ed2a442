// Fuzzes the text form of pictures. With the first byte even the rest is text for the
// assembler: it must not fail other than by diagnostics, and what it assembles must come back
// the same through disassembly. With the first byte odd the rest is picture bytes: their
// disassembly must assemble without errors to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "tools/picture_text.h"

namespace {

using namespace tale;

void roundTrip(const std::vector<uint8_t>& bytes) {
  const std::string text = tools::disassemblePicture(bytes);
  const tools::AssembledPicture again = tools::assemblePicture(text);
  if (!again.ok() || again.bytes != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const tools::AssembledPicture picture = tools::assemblePicture(text);
    if (picture.ok()) roundTrip(picture.bytes);
  } else {
    roundTrip(std::vector<uint8_t>(data + 1, data + size));
  }
  return 0;
}
