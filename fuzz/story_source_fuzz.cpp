// Fuzzes a story's source form. The input is cut at its 0xFF bytes into the files of a source
// folder (credits.txt, story.txt, banner.txt, then pictures): the build must not fail other
// than by diagnostics, and what it builds must come back the same through unbuild and build.
// The credits and story texts are also taken as the bytes of their files, whose text form must
// encode to them.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/source_text.h"
#include "tools/story_build.h"
#include "tools/story_unbuild.h"

namespace {

using namespace tale;

void bytesComeBack(std::string_view part, tools::LineEnds ends) {
  const std::vector<uint8_t> bytes(part.begin(), part.end());
  const tools::EncodedText again =
      tools::encodeSourceText(tools::decodeToSourceText(bytes, ends), ends);
  if (!again.ok() || again.bytes != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::array<const char*, 6> names = {"credits.txt", "story.txt", "banner.txt",
                                                "A.txt",       "b.pic.txt", "C.PIC.txt"};
  std::vector<tools::SourceFile> sources;
  size_t start = 0;
  for (const char* name : names) {
    if (start > input.size()) break;
    const size_t end = std::min(input.find('\xFF', start), input.size());
    sources.push_back({name, std::string(input.substr(start, end - start))});
    if (sources.size() == 1) bytesComeBack(sources.back().text, tools::creditsLineEnds);
    if (sources.size() == 2) bytesComeBack(sources.back().text, tools::storyLineEnds);
    start = end + 1;
  }
  const tools::BuiltStory built = tools::buildStory(sources, "src");
  if (!built.ok()) return 0;
  const tools::StoryFiles unbuilt = tools::unbuildStory(built.files, "story");
  std::vector<tools::SourceFile> again;
  for (const story::FileBytes& file : unbuilt.files) {
    again.push_back({file.name, std::string(file.bytes.begin(), file.bytes.end())});
  }
  const tools::BuiltStory rebuilt = tools::buildStory(again, "src");
  if (!rebuilt.ok() || rebuilt.files.size() != built.files.size()) std::abort();
  for (size_t i = 0; i < built.files.size(); ++i) {
    if (rebuilt.files[i].name != built.files[i].name ||
        rebuilt.files[i].bytes != built.files[i].bytes) {
      std::abort();
    }
  }
  return 0;
}
