// What the reader would make of the bytes of a story's files, found once for every command:
// `tale check` reads them from a story folder, `tale build` (and the preview) from what it
// builds, `tale pic asm` from what it assembles. Each command says where a fault is in its own
// way (a byte of the folder's file, a line and column of the source), but what the fault is,
// its severity and its words are the same (tools/authoring_faults.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/startup.h"
#include "tools/authoring_faults.h"

namespace tale::tools {

struct FoundFault {
  Fault fault;
  std::optional<size_t> offset;     // the byte it is at; none when it is about the whole file
  std::vector<std::string> values;  // what fills the blanks of its words
};

// The fault as a message about `file` at `line` and `column` (0: not known).
Diagnostic diagnosticOf(const FoundFault& found, std::string file, int line, int column);

// A marker of the story text whose name the reader would look for: the file it opens
// ("MOON.PIC", matched regardless of case) and where its ']' is.
struct StoryMarker {
  size_t offset;
  std::string pictureFile;
  size_t faultsBefore;  // how many of the scan's faults come before it in the story
};

struct StoryScan {
  std::vector<FoundFault> faults;
  std::vector<StoryMarker> markers;  // the caller tells which name no picture (Fault::noPicture)
};

// The story text as the reader reads it: `story` holds its first bytes (at least one more than
// the reader reads, where there are more), `size` is the whole file's.
StoryScan scanStory(std::span<const uint8_t> story, uint64_t size);

// The credits likewise, from their first bytes (at least one more than the reader reads).
std::vector<FoundFault> creditsFaults(std::span<const uint8_t> credits, uint64_t size);

// Where the reader draws a picture, which the room of its fills depends on: the banner on the
// title screen or a story page, with the stack reserve that the story's command tail gives.
struct PictureUse {
  runtime::FillContext context = runtime::FillContext::storyPicture;
  uint16_t reserveSize = runtime::defaultReserveSize;
};

// How the reader draws the picture of a story file or its source: the banner (`banner`,
// `banner.txt`, in any case) on the title screen, any other on a story page.
PictureUse pictureUseOfFile(std::string_view fileName, uint16_t reserveSize);

// A picture likewise, from its first bytes (at least as many as the reader loads), drawn as
// `use` says.
std::vector<FoundFault> pictureFaults(std::span<const uint8_t> picture, uint64_t size,
                                      const PictureUse& use = {});

}  // namespace tale::tools
