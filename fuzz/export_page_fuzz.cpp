// Fuzzes the export's web page with any credits and any screen text: the title and the text
// rows go through the same conversions as in `tale export`. Whatever the bytes, the page must
// be valid UTF-8 without control characters, and none of the story's bytes may make markup:
// the page has exactly the tags and quotes of the same page made of harmless text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/bios_text.h"
#include "screen/cp437.h"
#include "story/memory_folder.h"
#include "story/story_title.h"
#include "tools/export_html.h"

namespace {

using namespace tale;

bool validUtf8WithoutControls(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n') || c == 0x7F) return false;
      ++i;
      continue;
    }
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

size_t countOf(const std::string& text, char c) {
  size_t n = 0;
  for (char t : text) n += t == c ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The credits' bytes first (up to a NUL-free length byte's worth), then the screen's rows.
  if (size == 0) return 0;
  const size_t creditsLength = std::min<size_t>(data[0], size - 1);
  std::vector<story::FileBytes> files{
      {"credits", std::vector<uint8_t>(data + 1, data + 1 + creditsLength)}};
  story::MemoryFolder folder(std::move(files));
  const std::string title = story::creditsTitle(folder);
  const std::string author = story::creditsLine(folder, 1);

  pc::TextGrid grid{};
  const uint8_t* text = data + 1 + creditsLength;
  const size_t textSize = size - 1 - creditsLength;
  for (size_t i = 0; i < textSize && i < pc::textRows * pc::textColumns; ++i) {
    grid[i / pc::textColumns][i % pc::textColumns] = text[i];
  }
  tools::ExportedPage page{"001.png", "", 640, 480, screen::textGridLines(grid)};
  const std::string html = tools::exportIndexHtml(title, author, {page});

  tools::ExportedPage plain = page;
  for (std::string& line : plain.lines) line = "x";
  const std::string reference =
      tools::exportIndexHtml(title.empty() ? "" : "x", author.empty() ? "" : "x", {plain});

  if (!validUtf8WithoutControls(html)) std::abort();
  for (char markup : {'<', '>', '"', '\''}) {
    if (countOf(html, markup) != countOf(reference, markup)) std::abort();
  }
  return 0;
}
