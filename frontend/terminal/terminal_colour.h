// Colours as a terminal takes them: 24-bit where the terminal says it can (COLORTERM), else
// the nearest colour of the 256-colour palette's cube and grey ramp, as SGR escape codes.
#pragma once

#include <cstdint>
#include <string>

#include "screen/colours.h"

namespace tale::frontend::terminal {

using screen::Rgb;

enum class ColourMode { trueColour, palette256 };

// From the value of COLORTERM (null when it is not set).
ColourMode colourModeFor(const char* colorterm);

// The nearest of the palette's colours 16 to 255: the 6 x 6 x 6 cube and the 24 greys.
uint8_t nearestPaletteColour(Rgb colour);

// Appends the SGR sequence that sets the foreground or the background colour.
void appendForeground(std::string& out, ColourMode mode, Rgb colour);
void appendBackground(std::string& out, ColourMode mode, Rgb colour);

}  // namespace tale::frontend::terminal
