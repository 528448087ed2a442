// What the system says of a failure, in the words of tale's own messages: "no such file or
// directory", not "No such file or directory", after "cannot read 'x': ".
#pragma once

#include <string>
#include <system_error>

#include "base/export.h"

namespace tale {

TALE_EXPORT std::string systemWords(int error);
// A library's message in the case of tale's: an initial capital alone turned to lower case.
TALE_EXPORT std::string inOurCase(std::string words);
TALE_EXPORT std::string systemWords(const std::error_code& error);

}  // namespace tale
