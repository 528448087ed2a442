// Where a named story lives: a folder on disk, or a zip archive read in place. The reader, the
// check, the export and the shelf all open a story by its name through this one door.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "base/result.h"
#include "pc/story_source.h"
#include "reader/reader.h"
#include "reader/story_reader.h"

namespace tale::story {

// What is kept of each file of an archive: the most the reader reads of any story file, and one
// byte more, so that a check can tell a file the reader cuts short.
inline constexpr size_t archiveFileBytes =
    std::max({size_t{reader::storyBufferBytes}, size_t{reader::pictureBufferBytes},
              size_t{reader::creditsBufferBytes}}) +
    1;

// A name ending in ".zip", in any case.
bool hasZipName(const std::filesystem::path& path);
// An existing file (not a folder) of such a name is taken for a zip archive.
bool isArchivePath(const std::filesystem::path& path);

// The story at `path`: an archive as its files; anything else as a folder on disk, which holds
// no files when it cannot be opened. A failure when an archive cannot be read.
Result<std::shared_ptr<pc::StorySource>> openStory(const std::filesystem::path& path);

// The name a story goes by when its credits give none: the folder's name, or the archive's
// without ".zip" ("stories/moss/" and "moss.zip" are both "moss").
std::string storyFileName(const std::filesystem::path& path);

}  // namespace tale::story
