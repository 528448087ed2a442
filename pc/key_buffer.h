// The BIOS keyboard buffer behind INT 16h: (scan code, character code) pairs put in by the
// host, 15 keys deep as on the PC; a key that does not fit is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/export.h"

namespace tale::pc {

struct KeyStroke {
  uint8_t scanCode = 0;
  uint8_t characterCode = 0;
  bool operator==(const KeyStroke&) const = default;
};

class KeyBuffer {
 public:
  static constexpr size_t capacity = 15;

  // The host's side: false when the buffer is full and the key is dropped.
  TALE_EXPORT bool push(KeyStroke key);
  // INT 16h AH=01h: the next key, left in the buffer; none when no key is waiting.
  TALE_EXPORT std::optional<KeyStroke> peek() const;
  // INT 16h AH=00h: removes and gives the next key. Only called after peek found one; on an
  // empty buffer it gives (0, 0).
  TALE_EXPORT KeyStroke read();
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear() { head_ = count_ = 0; }

 private:
  std::array<KeyStroke, capacity> keys_{};
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace tale::pc
