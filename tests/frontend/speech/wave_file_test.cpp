#include "frontend/speech/wave_file.h"

#include <gtest/gtest.h>

#include <string>

namespace tale::frontend::speech {
namespace {

TEST(WaveFile, HeaderAndSamplesAsPlayersReadThem) {
  const std::string wave = waveFile({22050, {0, 1, -1, 32767, -32768}});
  ASSERT_EQ(wave.size(), 44u + 10u);
  EXPECT_EQ(wave.substr(0, 4), "RIFF");
  EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wave.substr(36, 4), "data");
  auto at = [&](size_t offset, int bytes) {
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
      value = value << 8 | static_cast<unsigned char>(wave[offset + static_cast<size_t>(i)]);
    }
    return value;
  };
  EXPECT_EQ(at(4, 4), 36u + 10u);  // the rest of the file
  EXPECT_EQ(at(20, 2), 1u);        // PCM
  EXPECT_EQ(at(22, 2), 1u);        // mono
  EXPECT_EQ(at(24, 4), 22050u);    // samples a second
  EXPECT_EQ(at(28, 4), 44100u);    // bytes a second
  EXPECT_EQ(at(34, 2), 16u);       // bits a sample
  EXPECT_EQ(at(40, 4), 10u);       // the samples' bytes
  EXPECT_EQ(at(44, 2), 0u);
  EXPECT_EQ(at(48, 2), 0xFFFFu);  // -1
  EXPECT_EQ(at(50, 2), 0x7FFFu);
  EXPECT_EQ(at(52, 2), 0x8000u);
}

}  // namespace
}  // namespace tale::frontend::speech
