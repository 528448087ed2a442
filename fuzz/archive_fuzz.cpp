// Fuzzes the zip archive reader: the input is read as an archive of a story, and what it gives
// is checked as `tale check` would check it. A failure is fine; a crash, a leak, a hang or a
// file kept longer than the limit is not.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "story/archive/zip_archive.h"
#include "story/story_path.h"
#include "tools/story_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tale;
  const story::ArchiveLimits limits{.fileBytes = story::archiveFileBytes};
  auto source = story::readZipArchive(std::span(data, size), "input", limits);
  if (!source) return 0;
  for (const std::string& name : (*source)->names()) {
    pc::OpenedFile opened = (*source)->open(name, pc::FileAccess::read);
    if (!opened.file) std::abort();
    auto bytes = pc::readUpTo(*opened.file, limits.fileBytes + 1);
    if (!bytes || bytes->size() > limits.fileBytes) std::abort();
  }
  (void)tools::checkStory(**source, "input");
  return 0;
}
