// The word of a list that a mistyped word most likely meant, for the "did you mean" of an
// error: at most two slips away (a letter changed, added or dropped, or two letters swapped),
// and the nearest of them.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tale {

std::optional<std::string_view> nearestWord(std::string_view typed,
                                            std::span<const std::string_view> words);

}  // namespace tale
