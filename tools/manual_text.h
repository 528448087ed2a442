// The help texts are written as manual pages: section titles in capitals at the left margin,
// prose indented by four, and laid-out lines (a name, a run of blanks, what it is) for options,
// keys and examples. They are fitted to the width of a terminal when shown, so that no line
// wraps in the middle of a word, whatever the words of a help are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tale::tools {

// The width of the terminal that help is written for.
inline constexpr size_t manualWidth = 80;

// A section's title: capitals and blanks alone, at the left margin.
bool isManualSectionTitle(std::string_view line);

// The text with each paragraph of prose filled to `width` columns, and each laid-out line's
// right column (with the lines that continue it) filled within the same columns. A synopsis
// keeps one form of the command a line, and a line with more than two columns stays as it is.
std::string fitManual(std::string_view text, size_t width = manualWidth);

}  // namespace tale::tools
