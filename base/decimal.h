// A whole number in decimal digits. The library's own to_string goes through printf, which the
// web build would carry whole for these few messages alone.
#pragma once

#include <charconv>
#include <string>

namespace tale {

template <typename Number>
std::string decimal(Number number) {
  char digits[24];
  return {digits, std::to_chars(digits, digits + sizeof digits, number).ptr};
}

}  // namespace tale
