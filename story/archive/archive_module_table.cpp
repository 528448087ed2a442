// The archive module's table.
#include "base/module.h"
#include "build_stamp.h"
#include "story/archive/zip_archive.h"
#include "story/archive_module.h"

namespace tale::story {

namespace {

// `ArchiveModule::readFile` points to a function of two parameters, and a default argument is no
// part of a function's type, so this wrapper stands in for readZipArchive and leaves `cost` null.
Result<std::shared_ptr<pc::StorySource>> readFile(const std::filesystem::path& file,
                                                  const ArchiveLimits& limits) {
  return readZipArchive(file, limits);
}

constexpr ArchiveModule table{
    .header = {.buildStamp = buildStamp},
    .readFile = readFile,
};

}  // namespace

}  // namespace tale::story

TALE_MODULE_TABLE(archive, tale::story::table)
