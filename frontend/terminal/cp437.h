// The PC's character set (code page 437) as UTF-8, for showing the shadow text grid in a
// terminal: the graphic symbols of the control codes too, since the BIOS draws them as such.
#pragma once

#include <cstdint>
#include <string>

namespace tale::frontend::terminal {

// Appends the UTF-8 form of `character`; 0 (an empty cell) and 255 (a hard space) append a
// space.
void appendCp437(std::string& out, uint8_t character);

}  // namespace tale::frontend::terminal
