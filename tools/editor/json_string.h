// Text as a JSON string, for what the editor's server and its page's exports answer.
#pragma once

#include <string>
#include <string_view>

#include "base/export.h"

namespace tale::tools::editor {

// A JSON string of UTF-8 text: quotes and backslashes escaped, control characters as \u00XX.
TALE_EXPORT std::string jsonString(std::string_view text);

}  // namespace tale::tools::editor
