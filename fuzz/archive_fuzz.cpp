// Fuzzes the zip archive reader: the input is read as an archive of a story, and what it gives
// is checked as `tale check` would check it. A failure is fine; a crash, a leak, a hang or a
// file kept longer than the limit is not.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "pc/zip_archive.h"
#include "tools/story_check.h"
#include "tools/story_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tale;
  const pc::ArchiveLimits limits{.fileBytes = tools::archiveFileBytes};
  auto source = pc::readZipArchive(std::span(data, size), "input", limits);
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
