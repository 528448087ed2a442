// A picture file drawn as the reader draws it, on a fresh machine of the chosen display
// kind, and turned into a screen image; also the images after each of its commands, so an
// author can watch the drawing build up.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/export.h"
#include "display/raster.h"
#include "pc/machine.h"
#include "pc/story_source.h"
#include "runtime/startup.h"
#include "screen/screen_image.h"
#include "screen/screen_options.h"
#include "story/picture_items.h"

namespace tale::story {

struct PictureRenderSettings {
  display::DisplayKind display = display::DisplayKind::composite;
  bool frame = false;     // the outline of the picture area first, as on the story pages
  uint16_t limitY = 136;  // 136 the picture area, 200 the whole screen
  runtime::FillContext context = runtime::FillContext::storyPicture;
  uint16_t reserveSize = runtime::defaultReserveSize;  // which bounds the fills' span stack
  screen::ScreenOptions screen{};
};

using PictureBuffer = std::array<uint8_t, pictureBufferSize>;

// The buffer as the reader loads a file into it: the first 1,024 bytes, the rest zero (a
// fresh buffer, not one that holds an earlier picture).
TALE_EXPORT PictureBuffer loadPictureBuffer(std::span<const uint8_t> file);

// A fresh machine of a display kind, its display set up as the reader's start sets it up, and
// the picture view at the screen's top left down to `limitY`.
struct PictureScreen {
  PictureScreen(display::DisplayKind kind, uint16_t limitY);
  pc::Machine machine;
  display::Raster raster;
};

// The screen with the picture drawn.
TALE_EXPORT screen::Image renderPicture(const PictureBuffer& picture,
                                        const PictureRenderSettings& settings);

// The drawing commands of the picture: polylines, rectangles, ellipses, fills, and a command
// the bytes cut short.
size_t drawingCommandCount(const PictureBuffer& picture);

// The picture as it stands after its first `commands` drawing commands: cut behind the last of
// them and ended there. The interpreter reads nothing of a command beyond the byte that ends
// it, so this draws exactly what the whole picture has drawn by then; with all of them (or
// more), the picture itself.
PictureBuffer pictureAfter(const PictureBuffer& picture, size_t commands);

// One image after each drawing command, in order; the last is the whole picture, exactly as
// renderPicture draws it. A picture without drawing commands gives that one image.
std::vector<screen::Image> renderPictureSteps(const PictureBuffer& picture,
                                              const PictureRenderSettings& settings);

// The picture area (the top 136 rows of 200, the whole width) of the story's banner, drawn as
// its title screen draws it: for a shelf's tiles. One image row a screen row, or with `aspect`
// at the monitor's 4:3, as a picture shown on its own (a published story's preview).
screen::Image bannerImage(pc::StorySource& story, display::DisplayKind display,
                          screen::CompositeMode composite = screen::CompositeMode::ntsc,
                          bool aspect = false);

}  // namespace tale::story
