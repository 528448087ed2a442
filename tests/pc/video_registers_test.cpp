/*
 * Checks the geometry of the video layouts and the registers a mode set leaves behind. Layouts are
 * tested both directly and as an adapter reports them, and setMode must replace a value programmed
 * earlier through the ports.
 */
#include "pc/video_registers.h"

#include <gtest/gtest.h>

#include "pc/video_adapter.h"

namespace tale::pc {
namespace {

TEST(VideoLayout, RowsInterleaveAcrossTheBanks) {
  struct Case {
    const VideoLayout& layout;
    unsigned y;
    size_t offset;
  } cases[] = {
      {cgaMode4.layout, 0, 0x0000},  {cgaMode4.layout, 1, 0x2000},
      {cgaMode4.layout, 2, 80},      {cgaMode4.layout, 199, 0x3EF0},
      {pcjrMode9.layout, 1, 0x2000}, {pcjrMode9.layout, 3, 0x6000},
      {pcjrMode9.layout, 4, 160},    {pcjrMode9.layout, 199, 0x7EA0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.layout.rowOffset(c.y), c.offset) << c.y;
  }
}

TEST(VideoLayout, EachMachineShowsItsModesMemory) {
  struct Case {
    MachineKind kind;
    uint16_t segment;
    size_t bytes;
  } cases[] = {{MachineKind::cga, 0xB800, 0x4000}, {MachineKind::pcjr, 0x1800, 0x8000}};
  for (const Case& c : cases) {
    VideoAdapter video(c.kind);
    const VideoLayout& layout = video.layout();
    EXPECT_EQ(layout, graphicsModeOf(c.kind).layout);
    EXPECT_EQ(video.segment(), c.segment);
    EXPECT_EQ(video.memory().size(), c.bytes);
    // The last row of the 200 ends within the memory: nothing of the picture lies outside it.
    EXPECT_LE(layout.rowOffset(199) + layout.rowBytes, layout.memoryBytes);
    EXPECT_EQ(layout.banks * layout.bankBytes, layout.memoryBytes);
  }
}

TEST(VideoAdapter, ModeSetLoadsTheModesRegisters) {
  struct Case {
    MachineKind kind;
    const GraphicsMode& mode;
  } cases[] = {{MachineKind::cga, cgaMode4}, {MachineKind::pcjr, pcjrMode9}};
  for (const Case& c : cases) {
    VideoAdapter video(c.kind);
    // The index port selects the register that the data port then writes. Spoiling one value first
    // shows that setMode really loads it.
    video.out(port::crtcIndex, crtc::horizontalSyncPosition);
    video.out(port::crtcData, 0x99);
    video.setMode(c.mode.number);
    for (size_t r = 0; r < crtc::timingRegisterCount; ++r) {
      EXPECT_EQ(video.crtc(r), c.mode.crtcTiming[r]) << r;
    }
    EXPECT_EQ(video.modeControl(), c.mode.modeControl);
  }
}

}  // namespace
}  // namespace tale::pc
