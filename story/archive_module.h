// The zip archive reader as a module: libarchive, and the compression and XML libraries behind
// it, loaded only when a story in an archive is opened.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "base/module.h"
#include "base/result.h"
#include "pc/story_source.h"
#include "story/archive_story.h"

namespace tale::story {

inline constexpr char archiveModuleName[] = "archive";

struct ArchiveModule {
  ModuleHeader header;
  Result<std::shared_ptr<pc::StorySource>> (*readFile)(const std::filesystem::path& file,
                                                       const ArchiveLimits& limits);
};

// readZipArchive through the module; a failure, one line, also when the module cannot be
// loaded.
Result<std::shared_ptr<pc::StorySource>> readZipArchiveByModule(const std::filesystem::path& file,
                                                                const ArchiveLimits& limits);

}  // namespace tale::story
