// The checks of option values that every command shares, each refusal in tale's words:
// "--frontend: 'tv' is none of auto, window, terminal, headless or web".
#pragma once

#include <CLI/CLI.hpp>

#include <span>
#include <string>
#include <vector>

namespace tale::tools {

// "a, b or c".
std::string inWords(std::span<const std::string> values);

// One of the words given. The words are named in the option's own help: the check adds
// nothing to it.
CLI::Validator oneOf(std::vector<std::string> values);

// A whole number from `low` to `high`, written in decimal digits.
CLI::Validator wholeNumber(int low, int high);

}  // namespace tale::tools
