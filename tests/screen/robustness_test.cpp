#include <gtest/gtest.h>

#include <random>

#include "screen/frame_geometry.h"
#include "screen/screen_fixture.h"

namespace tale::screen {
namespace {

using testing::ScreenSetup;

// Any register values and any memory: the image has the promised size and the adapter is
// left as it was. Out-of-bounds reads or writes show under the sanitizers.
TEST(ScreenRobustness, AnyAdapterStateRendersWithinBounds) {
  std::mt19937 random(6);
  for (const display::DisplayProfile& profile : display::displayProfiles) {
    ScreenSetup setup(profile.kind);
    for (uint8_t& byte : setup.machine.video.memory()) byte = static_cast<uint8_t>(random());
    for (int r2 = 0; r2 < 256; r2 += 5) {
      setup.setHorizontalSync(static_cast<uint8_t>(r2));
      setup.machine.video.out(pc::port::modeControl, static_cast<uint8_t>(random()));
      setup.machine.video.out(pc::port::colourSelect, static_cast<uint8_t>(random()));
      ScreenOptions options;
      options.border = (r2 & 1) != 0;
      options.scale = r2 % 4 - 1;  // 0 and -1 are brought up to 1
      options.aspect = (r2 & 2) != 0;
      options.composite = (r2 & 4) ? CompositeMode::flat : CompositeMode::ntsc;
      options.era = (r2 & 8) ? CgaEra::late : CgaEra::old;
      uint64_t generation = setup.machine.video.generation();
      const Image& image = setup.render(options);
      FrameSize size = outputSize(options);
      ASSERT_EQ(image.width, size.width);
      ASSERT_EQ(image.height, size.height);
      ASSERT_EQ(image.rgb.size(), static_cast<size_t>(size.width) * size.height * 3);
      ASSERT_EQ(setup.machine.video.generation(), generation);
    }
  }
}

}  // namespace
}  // namespace tale::screen
