// Text cut at its separators, for the lists and paths that tale reads: key lists, paths in an
// archive, paths beneath a story folder.
#pragma once

#include <string_view>
#include <vector>

#include "base/export.h"

namespace tale {

// The pieces of `text` between any of the characters of `separators`, empty ones included:
// "a,,b" is "a", "", "b", and "" is one empty piece. The pieces point into `text`.
TALE_EXPORT std::vector<std::string_view> splitAt(std::string_view text,
                                                  std::string_view separators);

}  // namespace tale
