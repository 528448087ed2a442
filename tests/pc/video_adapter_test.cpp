/*
 * Checks that a run write leaves CGA memory as masked single-byte writes would, including at the
 * wrap, and that a segment without video memory is unaffected. Memory is prepared and read back
 * through the single-byte calls, so writeRun is measured against them. The generation counter,
 * compared around the run, tells a run that wrote from one that did not.
 */
#include "pc/video_adapter.h"

#include <gtest/gtest.h>

#include <vector>

namespace tale::pc {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t cgaSegment = cgaMode4.layout.segment;
constexpr size_t cgaMemoryBytes = cgaMode4.layout.memoryBytes;

// Memory of a freshly set CGA with `bytes` written from `offset` one by one.
VideoAdapter cgaWith(uint16_t offset, const Bytes& bytes) {
  VideoAdapter video(MachineKind::cga);
  video.setMode(cgaMode4.number);
  for (size_t i = 0; i < bytes.size(); ++i) {
    video.write(cgaSegment, static_cast<uint16_t>(offset + i), bytes[i]);
  }
  return video;
}

Bytes bytesAt(const VideoAdapter& video, uint16_t offset, size_t count) {
  Bytes out;
  for (size_t i = 0; i < count; ++i) {
    out.push_back(video.read(cgaSegment, static_cast<uint16_t>(offset + i)));
  }
  return out;
}

TEST(VideoRun, WritesTheMaskedEndsAndWholeBytesBetween) {
  struct Case {
    const char* name;
    VideoRun run;  // on the CGA segment
    Bytes before;  // from the byte before the run's offset
    Bytes after;
  };
  // A mask selects the bits the run replaces. 0xA0 with value 0x77 under 0x0F gives 0xA7, and 0x0B
  // under 0xF0 gives 0x7B. A single byte takes the intersection, 0x3F & 0xFC = 0x3C.
  const Case cases[] = {
      {"whole bytes", {cgaSegment, 101, 3, 0x5A}, {1, 2, 3, 4, 5}, {1, 0x5A, 0x5A, 0x5A, 5}},
      {"masked ends keep their other bits",
       {cgaSegment, 101, 4, 0x77, 0x0F, 0xF0},
       {0, 0xA0, 0xFF, 0, 0x0B, 0},
       {0, 0xA7, 0x77, 0x77, 0x7B, 0}},
      {"one byte takes both masks",
       {cgaSegment, 101, 1, 0xFF, 0x3F, 0xFC},
       {0, 0, 0},
       {0, 0x3C, 0}},
      {"no bytes", {cgaSegment, 101, 0, 0xFF}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The arrays begin one byte before the run and end one byte after it, so a write outside the
    // run shows up.
    VideoAdapter video = cgaWith(100, c.before);
    const uint64_t generation = video.generation();
    video.writeRun(c.run);
    EXPECT_EQ(bytesAt(video, 100, c.after.size()), c.after) << c.name;
    EXPECT_EQ(video.generation() != generation, c.run.bytes > 0) << c.name;
  }
}

TEST(VideoRun, WrapsAtTheEndOfMemoryAsSingleWritesDo) {
  const auto last = static_cast<uint16_t>(cgaMemoryBytes - 2);
  VideoAdapter video = cgaWith(last, {0x11, 0x22});
  video.writeRun({.segment = cgaSegment,
                  .offset = last,
                  .bytes = 5,
                  .value = 0xC3,
                  .firstMask = 0xF0,
                  .lastMask = 0x0F});
  // Two bytes land at the end and three at offsets 0 to 2. The first keeps the low half of 0x11,
  // giving 0xC1; the last keeps the high half of a zero byte, giving 0x03.
  EXPECT_EQ(bytesAt(video, last, 5), (Bytes{0xC1, 0xC3, 0xC3, 0xC3, 0x03}));
  // Offsets past the memory's size name the same bytes again.
  video.writeRun({.segment = cgaSegment,
                  .offset = static_cast<uint16_t>(cgaMemoryBytes + 10),
                  .bytes = 1,
                  .value = 0x99});
  EXPECT_EQ(video.read(cgaSegment, 10), 0x99);
}

TEST(VideoRun, ASegmentWithoutVideoMemoryIgnoresIt) {
  VideoAdapter video(MachineKind::cga);
  video.setMode(cgaMode4.number);
  const uint64_t generation = video.generation();
  video.writeRun({.segment = 0xA000, .offset = 0, .bytes = 200, .value = 0xFF});
  EXPECT_EQ(video.generation(), generation);
  EXPECT_EQ(bytesAt(video, 0, 200), Bytes(200, 0));
}

}  // namespace
}  // namespace tale::pc
