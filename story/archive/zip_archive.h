// A story folder inside a zip archive, read in place: the story's files are the archive's files
// at its top, or, when it has none there, those of its one folder. Only the first bytes of each
// file are kept, as many as the caller says the reader could use, so that a huge entry or one
// whose declared size lies costs no more than a small one. Nothing is unpacked to disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "base/result.h"
#include "pc/story_source.h"
#include "story/archive_module.h"

namespace tale::story {

// A read-only source of the archive's story files (names matched regardless of letter case, as
// on disk); a failure when the archive cannot be opened or read (damaged, encrypted, not a
// zip), naming the file.
Result<std::shared_ptr<pc::StorySource>> readZipArchive(const std::filesystem::path& file,
                                                        const ArchiveLimits& limits);
// The same for an archive held in memory; `shownName` stands for it in a failure.
Result<std::shared_ptr<pc::StorySource>> readZipArchive(std::span<const uint8_t> bytes,
                                                        const std::string& shownName,
                                                        const ArchiveLimits& limits);

}  // namespace tale::story
