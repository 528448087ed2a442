// Fuzzes the terminal's key decoder: any bytes, cut into reads at any points and arriving at
// any times, with the timeouts in between. Every key it gives must be a key of the PC (a
// character, a scan code or both), and a decoder left alone past its deadline has nothing
// pending.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "frontend/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tale::frontend::terminal::KeyDecoder;
  using tale::frontend::terminal::TerminalKey;
  KeyDecoder decoder;
  KeyDecoder::Clock::time_point now{};
  std::vector<TerminalKey> keys;
  // Each read: a control byte (the read's length in its low 4 bits, the pause before it in
  // its high 4 bits, in tens of milliseconds), then that many bytes.
  size_t at = 0;
  while (at < size) {
    const uint8_t control = data[at++];
    const size_t length = std::min<size_t>(control & 0x0F, size - at);
    now += std::chrono::milliseconds(10 * (control >> 4));
    decoder.expire(now, keys);
    decoder.feed(std::span(data + at, length), now, keys);
    at += length;
  }
  for (const TerminalKey& key : keys) {
    if (key.kind == TerminalKey::Kind::key && key.stroke.scanCode == 0 &&
        key.stroke.characterCode == 0) {
      std::abort();
    }
  }
  if (auto deadline = decoder.deadline()) {
    decoder.expire(*deadline, keys);
    if (decoder.deadline()) std::abort();
  }
  return 0;
}
