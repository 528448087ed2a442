// A story folder inside a zip archive, read in place: the story's files are the archive's files
// at its top, or, when it has none there, those of its one folder. Only the first bytes of each
// file are kept, as many as the caller says the reader could use, so that a huge entry or one
// whose declared size lies costs no more than a small one. The archive is judged by its
// central directory first (story/zip_directory.h), and its entries are then read
// through it, within limits of what is read and unpacked. Nothing is unpacked to disk.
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

// What reading an archive cost, in bytes of the archive and of its entries unpacked.
struct ArchiveCost {
  uint64_t decisionBytes = 0;  // read to judge it by its central directory
  uint64_t readBytes = 0;      // read by the walk of its entries, once judged
  uint64_t unpackedBytes = 0;  // unpacked from its entries
};

// A read-only source of the archive's story files (names matched regardless of letter case, as
// on disk); a failure when the archive cannot be opened or read (damaged, encrypted, not a
// zip) or is no story's (too many entries, too much to read), naming the file. `cost`, when
// given, is told what the reading cost.
Result<std::shared_ptr<pc::StorySource>> readZipArchive(const std::filesystem::path& file,
                                                        const ArchiveLimits& limits,
                                                        ArchiveCost* cost = nullptr);
// The same for an archive held in memory; `shownName` stands for it in a failure.
Result<std::shared_ptr<pc::StorySource>> readZipArchive(std::span<const uint8_t> bytes,
                                                        const std::string& shownName,
                                                        const ArchiveLimits& limits,
                                                        ArchiveCost* cost = nullptr);

}  // namespace tale::story
