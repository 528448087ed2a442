// The size arithmetic of the screen image, for the renderer and for front ends that size a
// window: the frame of 640 x 200 picture dots (with an optional border), the horizontal shift
// by CRT controller register 2, and the whole-number scale with the 4:3 aspect correction.
//
// Every display kind is laid out on the 640-dot grid of the CGA's dot clock: a 320-dot mode
// (RGB, PCjr) shows each of its dots two grid columns wide. So the frame is 640 x 200 for every
// kind, and scale 1 without aspect correction is that frame one pixel a grid dot. Aspect
// correction makes the 200 rows fill a 4:3 picture: 640 x 480 at scale 1, each source row
// shown 2 or 3 times, evenly spread.
#pragma once

#include "base/export.h"
#include "pc/video_adapter.h"
#include "screen/screen_options.h"

namespace tale::screen {

inline constexpr int pictureWidth = 640;  // grid dots a row
inline constexpr int pictureHeight = 200;
// Room for the whole range of register 2 that the reader uses (41 to 47), four character
// clocks of 16 dots each side, and a matching border above and below.
inline constexpr int borderWidth = 64;
inline constexpr int borderHeight = 20;
inline constexpr int minScale = 1;
inline constexpr int maxScale = 8;

struct FrameSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// The unscaled frame: the picture, with the border around it if asked for.
TALE_EXPORT FrameSize frameSize(bool border);
// The scale actually used: `scale` brought into 1 to 8.
int clampScale(int scale);
// The image that ScreenRenderer::render produces for these options.
TALE_EXPORT FrameSize outputSize(const ScreenOptions& options);
// The frame row that output row `outRow` of an image `outHeight` rows high shows.
int sourceRow(int outRow, int outHeight, int frameHeight);

// The rows [first, end) of a frame or an image.
struct RowBand {
  int first = 0;
  int end = 0;
  bool empty() const { return first >= end; }
  friend bool operator==(const RowBand&, const RowBand&) = default;
};
// The output rows of an image made with `options` that show frame rows `frameRows`: those
// whose sourceRow lies in the band.
RowBand outputRows(const ScreenOptions& options, RowBand frameRows);
// How far the picture lies right of its centred place, in grid dots (negative: left). A CGA
// is centred at register 2 = 45 and moves one 16-dot character clock a step, a lower value to
// the right; a PCjr is centred at its own mode-9 value and moves 8 dots a step.
int horizontalShift(const pc::VideoAdapter& video);

}  // namespace tale::screen
