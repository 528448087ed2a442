/*
 * Finds what to redraw by comparing the adapter with copies kept from the previous look. take()
 * yields a band of picture rows and renews the copies; frameRows() then moves that band into frame
 * coordinates. A changed register or memory size skips the row comparison altogether.
 */
#include "screen/video_changes.h"

#include <algorithm>
#include <cstring>

namespace tale::screen {

RowBand ScreenChange::frameRows(bool border) const {
  if (whole) return {0, frameSize(border).height};
  if (pictureRows.empty()) return {};
  const int top = border ? borderHeight : 0;
  return {pictureRows.first + top, pictureRows.end + top};
}

VideoChanges::Registers VideoChanges::registersOf(const pc::VideoAdapter& video) {
  Registers registers;
  registers.mode = video.mode();
  registers.modeControl = video.modeControl();
  registers.colourSelect = video.colourSelect();
  for (size_t i = 0; i < registers.crtc.size(); ++i) registers.crtc[i] = video.crtc(i);
  return registers;
}

ScreenChange VideoChanges::take(const pc::VideoAdapter& video) {
  const std::span<const uint8_t> memory = video.memory();
  const pc::VideoLayout& layout = video.layout();
  const Registers registers = registersOf(video);
  ScreenChange change;
  // Memory too small for the layout counts as wholly changed at every look, so its rows are never
  // compared.
  change.whole = !known_ || registers != registers_ || memory_.size() != memory.size() ||
                 memory.size() < layout.banks * layout.bankBytes;
  if (!change.whole) {
    auto differs = [&](int y) {
      const size_t offset = layout.rowOffset(static_cast<unsigned>(y));
      return std::memcmp(memory.data() + offset, memory_.data() + offset, layout.rowBytes) != 0;
    };
    int first = 0;
    int end = pictureHeight;
    while (first < end && !differs(first)) ++first;
    while (end > first && !differs(end - 1)) --end;
    // Changes in rows 10 and 150 alone give {10, 151}, the unchanged rows between included; with
    // no difference, first meets end.
    change.pictureRows = {first, end};
  }
  known_ = true;
  registers_ = registers;
  if (!change.none()) memory_.assign(memory.begin(), memory.end());
  return change;
}

}  // namespace tale::screen
