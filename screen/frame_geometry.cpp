#include "screen/frame_geometry.h"

#include <algorithm>

#include "screen/screen_options.h"

namespace tale::screen {

FrameSize frameSize(bool border) {
  if (!border) return {pictureWidth, pictureHeight};
  return {pictureWidth + 2 * borderWidth, pictureHeight + 2 * borderHeight};
}

int clampScale(int scale) {
  return std::clamp(scale, minScale, maxScale);
}

FrameSize outputSize(const ScreenOptions& options) {
  FrameSize frame = frameSize(options.border);
  int scale = clampScale(options.scale);
  // 640 dots across a 4:3 picture are as wide as 480 rows are high: 200 rows become 480.
  int height = options.aspect ? frame.height * scale * 12 / 5 : frame.height * scale;
  return {frame.width * scale, height};
}

int sourceRow(int outRow, int outHeight, int frameHeight) {
  if (outHeight <= 0 || frameHeight <= 0) return 0;
  return std::clamp(static_cast<int>(static_cast<long long>(outRow) * frameHeight / outHeight), 0,
                    frameHeight - 1);
}

RowBand outputRows(const ScreenOptions& options, RowBand frameRows) {
  const int frameHeight = frameSize(options.border).height;
  const int outHeight = outputSize(options).height;
  // sourceRow rises with the output row: the first output row at or past frame row f is
  // ceil(f * outHeight / frameHeight).
  auto firstShowing = [&](int frameRow) {
    const long long row = std::clamp(frameRow, 0, frameHeight);
    return static_cast<int>((row * outHeight + frameHeight - 1) / frameHeight);
  };
  if (frameRows.empty()) return {};
  return {firstShowing(frameRows.first), firstShowing(frameRows.end)};
}

int horizontalShift(const pc::VideoAdapter& video) {
  // The BIOS's own sync position centres the picture; each step moves it a character clock.
  const pc::GraphicsMode& mode = pc::graphicsModeOf(video.kind());
  const int centred = mode.crtcTiming[pc::crtc::horizontalSyncPosition];
  return (centred - video.crtc(pc::crtc::horizontalSyncPosition)) * mode.dotsPerCharacter;
}

}  // namespace tale::screen
