// How the files of a story's source folder are named after the files they build: `NAME.txt`
// for the picture `NAME.PIC`, `banner.txt`, `credits.txt` and `story.txt` for the files of
// those names. A picture whose name does not fit that pattern (`moon.pic`, `story.PIC`) keeps
// its whole name in front of `.txt`, so that every name the reader reads has a source name and
// back again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tale::tools {

enum class StoryFileKind { credits, story, picture };

struct NamedFile {
  std::string name;
  StoryFileKind kind = StoryFileKind::picture;
};

inline constexpr std::string_view sourceSuffix = ".txt";

// The story file that a source file builds; none for a name that is not a source file's (one
// without `.txt`, or an editor's lock file).
std::optional<NamedFile> storyFileOfSource(std::string_view sourceName);

// The source file of a story file; none for a file that the reader never reads, or whose
// source name would be taken for an editor's lock file.
std::optional<NamedFile> sourceFileOfStory(std::string_view storyName);

}  // namespace tale::tools
