// Colours as a terminal takes them: 24-bit where the terminal says it can (COLORTERM), the
// 256-colour palette's cube and grey ramp where TERM says so or says nothing we know, and the
// 16 colours of the console and plain xterm, as SGR escape codes.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/terminal/terminal_look.h"
#include "screen/colours.h"

namespace tale::frontend::terminal {

using screen::Rgb;

enum class ColourMode { trueColour, palette256, palette16 };

// From the values of COLORTERM and TERM (null when not set).
ColourMode colourModeFor(const char* colorterm, const char* term = nullptr);
// The user's choice, else what the environment says.
ColourMode colourModeFor(ColourChoice choice, const char* colorterm, const char* term);

// The nearest of the palette's colours 16 to 255: the 6 x 6 x 6 cube and the 24 greys.
uint8_t nearestPaletteColour(Rgb colour);
// The nearest of the 16 colours, 0 to 15 in the terminal's order (black, red, green, yellow,
// blue, magenta, cyan, white, then their bright forms), taken as the PC's own 16 colours,
// which the console shows.
uint8_t nearestBasicColour(Rgb colour);

// Appends the SGR sequence that sets the foreground or the background colour.
void appendForeground(std::string& out, ColourMode mode, Rgb colour);
void appendBackground(std::string& out, ColourMode mode, Rgb colour);

}  // namespace tale::frontend::terminal
