/*
 * Holds setUpDisplay to what a whole reading leaves in the video registers. For each row of
 * displayProfiles a scripted reading runs up to the title screen while registersOf records the
 * adapter before each wait; the last record must equal the registers of a fresh machine that only
 * setUpDisplay has touched. The remaining tests cover the refusal of a machine of another kind and
 * the lookup of rows by word.
 */
#include "display/display_profile.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/raster.h"
#include "support/reader_run.h"

namespace tale::display {
namespace {

struct Registers {
  uint8_t mode = 0;
  uint8_t modeControl = 0;
  uint8_t colourSelect = 0;
  std::array<uint8_t, pc::crtc::registerCount> crtc{};
  bool operator==(const Registers&) const = default;
};

// Every register but the horizontal sync position, which each key read on a CGA moves.
Registers registersOf(const pc::VideoAdapter& video) {
  Registers r{video.mode(), video.modeControl(), video.colourSelect(), {}};
  for (size_t i = 0; i < r.crtc.size(); ++i) {
    // The register passed over stays 0 in both copies, so it cannot make them differ; the test
    // checks it separately on the fresh machine.
    if (i != pc::crtc::horizontalSyncPosition) r.crtc[i] = video.crtc(i);
  }
  return r;
}

const std::string questionRow = "  Are you using an RGB monitor? (Y/N)   ";

TEST(DisplayProfile, SetsUpWhatTheReadersStartSetsUpForItsAnswer) {
  for (const DisplayProfile& profile : displayProfiles) {
    SCOPED_TRACE(std::string(profile.word));
    testing::ReaderRun reading(profile.machine);
    reading.folder.write("story", "Hello.");
    std::vector<Registers> atWaits;
    reading.beforeWait = [&](size_t) { atWaits.push_back(registersOf(reading.machine().video)); };
    // Escape is pressed at the title screen. A profile that asks the question gets its answer put
    // in front, so there are one or two waits and the last is the title screen either way.
    std::vector<std::string> keys = {"esc"};
    if (profile.asksMonitorQuestion)
      keys.insert(keys.begin(), std::string(1, profile.monitorAnswer()));
    reading.run(keys);
    ASSERT_EQ(reading.waits.size(), keys.size());
    EXPECT_EQ(reading.waits.front().row(1) == questionRow, profile.asksMonitorQuestion);

    pc::Machine machine(machineConfigFor(profile));
    Raster raster(machine);
    setUpDisplay(raster, profile);
    EXPECT_EQ(atWaits.back(), registersOf(machine.video)) << "at the title screen";
    EXPECT_EQ(machine.video.crtc(pc::crtc::horizontalSyncPosition),
              pc::graphicsModeOf(profile.machine).crtcTiming[pc::crtc::horizontalSyncPosition]);
    EXPECT_EQ(raster.profile().kind, profile.kind);
    EXPECT_EQ(raster.config.modelByte, profile.modelByte());
  }
}

TEST(DisplayProfile, SetUpOnAnotherMachineIsRefused) {
  pc::Machine machine(pc::MachineConfig{});
  Raster raster(machine);
  EXPECT_THROW(setUpDisplay(raster, displayProfile(DisplayKind::pcjr)), std::invalid_argument);
}

TEST(DisplayProfile, WordsNameTheirRows) {
  for (const DisplayProfile& profile : displayProfiles) {
    EXPECT_EQ(displayKindNamed(profile.word), profile.kind) << profile.word;
  }
  // Near misses, such as a trailing space or newline, must give no kind at all.
  for (std::string_view word : {"", "cga", "RGB", "pcjr ", "composite\n"}) {
    EXPECT_EQ(displayKindNamed(word), std::nullopt) << word;
  }
}

}  // namespace
}  // namespace tale::display
