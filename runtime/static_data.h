// Where the program's static data lies at the start of its data segment. Blocks obtained at
// run time come after it, so offset 0 is never a block.
#pragma once

#include <cstdint>

namespace tale::runtime::staticdata {

inline constexpr uint16_t mainText = 0x0010;     // "main", entry 0 of the argument vector
inline constexpr uint16_t commandTail = 0x0020;  // CommandTail, 80 bytes
inline constexpr uint16_t commandTailBytes = 80;

}  // namespace tale::runtime::staticdata
