/*
 * Builds the validators that commands attach to their CLI11 options; each returns an empty string
 * to accept a value and otherwise the words of the refusal.
 */
#include "tools/option_checks.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "display/display_profile.h"

namespace tale::tools {

std::string inWords(std::span<const std::string> values) {
  return display::wordList({values.begin(), values.end()}, ", ", " or ");
}

CLI::Validator oneOf(std::vector<std::string> values) {
  // The validator owns the words, because it runs later, when the arguments are parsed.
  return {[values = std::move(values)](std::string& given) -> std::string {
            if (std::find(values.begin(), values.end(), given) != values.end()) return {};
            if (values.size() == 2) {
              return "'" + given + "' is neither " + values[0] + " nor " + values[1];
            }
            return "'" + given + "' is none of " + inWords(values);
          },
          ""};
}

CLI::Validator wholeNumber(int low, int high) {
  return {[low, high](std::string& given) -> std::string {
            // Nine digits cannot overflow, and no option takes more.
            constexpr size_t mostDigits = 9;
            // An empty value stops here, before stoll could throw on it, and so does a sign or a
            // blank. Leading zeros pass: for 1 to 8, '08' counts as 8, while '9' passes here and
            // fails the range below.
            const bool digits = !given.empty() && given.size() <= mostDigits &&
                                std::all_of(given.begin(), given.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
            if (digits) {
              const int64_t value = std::stoll(given);
              if (value >= low && value <= high) return {};
            }
            return "a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                   ", not '" + given + "'";
          },
          ""};
}

}  // namespace tale::tools
