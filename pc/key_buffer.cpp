/*
 * A ring of fifteen keys: push writes behind the last waiting key, peek and read take from head_,
 * and count_ tells full from empty.
 */
#include "pc/key_buffer.h"

namespace tale::pc {

bool KeyBuffer::push(KeyStroke key) {
  if (count_ == capacity) return false;
  keys_[(head_ + count_) % capacity] = key;
  ++count_;
  return true;
}

std::optional<KeyStroke> KeyBuffer::peek() const {
  if (count_ == 0) return std::nullopt;
  return keys_[head_];
}

KeyStroke KeyBuffer::read() {
  if (count_ == 0) return {};
  KeyStroke key = keys_[head_];
  head_ = (head_ + 1) % capacity;
  --count_;
  return key;
}

}  // namespace tale::pc
