/*
 * Builds the file in one string: a 44-byte header whose sizes come from the sample count, then the
 * samples.
 */
#include "frontend/speech/wave_file.h"

#include <cstdint>
#include <string_view>

namespace tale::frontend::speech {

namespace {

// Low byte first whatever the host's own order: 0x1234 in two bytes gives 34 12.
void appendLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string waveFile(const SpokenSamples& spoken) {
  constexpr uint32_t bytesPerSample = 2;
  const auto dataBytes = static_cast<uint32_t>(spoken.samples.size() * bytesPerSample);
  const auto rate = static_cast<uint32_t>(spoken.rate);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The size leaves out the first 8 bytes: 100 samples make 200 data bytes, 236 here and 244 in
  // all.
  appendLittleEndian(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  appendLittleEndian(out, 16, 4);  // the format chunk's size
  appendLittleEndian(out, 1, 2);   // PCM
  appendLittleEndian(out, 1, 2);   // one channel
  appendLittleEndian(out, rate, 4);
  // Bytes a second: 44100 at a rate of 22050.
  appendLittleEndian(out, rate * bytesPerSample, 4);
  appendLittleEndian(out, bytesPerSample, 2);
  appendLittleEndian(out, 16, 2);  // bits a sample
  out += "data";
  appendLittleEndian(out, dataBytes, 4);
  for (int16_t sample : spoken.samples) {
    // A negative sample keeps its two's complement bits: -2 becomes FE FF.
    appendLittleEndian(out, static_cast<uint16_t>(sample), 2);
  }
  return out;
}

}  // namespace tale::frontend::speech
