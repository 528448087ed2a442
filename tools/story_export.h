// A story read through from the title screen to the final prompt with a key pressed at every
// wait, each screen handed on as the adapter's state and its text, to be rendered wherever
// the caller likes (the export renders on every core): what `tale export` writes out.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/result.h"
#include "display/display_profile.h"
#include "pc/bios_text.h"
#include "pc/story_source.h"
#include "pc/video_adapter.h"
#include "screen/screen_image.h"
#include "screen/screen_options.h"

namespace tale::tools {

struct ExportSettings {
  display::DisplayKind display = display::DisplayKind::composite;
  screen::ScreenOptions screen{};  // the border is always left off
  // A story ends long before this (it holds at most 8,192 bytes); the cap only guarantees that
  // a run ends, whatever the reader does.
  size_t maxWaits = 10000;
  // The command tail the reader is started with: "%N" sets its stack reserve.
  std::string commandTail;
};

// Told of each screen at a key wait, in order, the monitor question's left out; what it keeps it
// copies, since the reading goes on. A failure ends the reading there.
using PageSink =
    std::function<Result<void>(const pc::VideoAdapter& video, const pc::TextGrid& text)>;

// How a screen handed on is shown: with the settings' options, without the border.
screen::ScreenOptions exportedScreenOptions(const ExportSettings& settings);

struct ExportOutcome {
  bool finished = false;  // the reader came to its end; false when the cap stopped it
  size_t waits = 0;       // key waits met, the monitor question's included
};

// Reads the story in `folder`: 'y' or 'n' at the monitor question (RGB or composite; the
// PCjr asks none), then space at every wait, which at the final prompt ends the run. A
// failure when the run cannot start or a page could not be handed on.
Result<ExportOutcome> readStoryThrough(std::shared_ptr<pc::StorySource> story,
                                       const ExportSettings& settings, const PageSink& sink);
// The story folder on disk.
Result<ExportOutcome> readStoryThrough(const std::filesystem::path& folder,
                                       const ExportSettings& settings, const PageSink& sink);

}  // namespace tale::tools
