// Fuzzes `tale check` on any story folder: the folder cut out of the input as the reading
// target cuts it (see support/story_input.h), held in memory, checked as the command checks
// a folder on disk. The check must end, and every problem it reports must name a file.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "story/memory_folder.h"
#include "support/story_input.h"
#include "tools/story_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tale;
  fuzzing::StoryInput input = fuzzing::parseStoryInput({data, size});
  std::vector<story::FileBytes> files;
  if (input.story) files.push_back({"story", std::move(*input.story)});
  if (input.credits) files.push_back({"credits", std::move(*input.credits)});
  if (input.banner) files.push_back({"banner", std::move(*input.banner)});
  for (auto& picture : input.pictures) {
    files.push_back({picture.name + ".PIC", std::move(picture.bytes)});
  }
  story::MemoryFolder folder(std::move(files));
  for (const tools::Diagnostic& problem : tools::checkStory(folder, "story-folder")) {
    if (problem.file.empty() || problem.message.empty()) std::abort();
  }
  return 0;
}
