// What the system says of a failure, in the words of tale's own messages: "no such file or
// directory", not "No such file or directory", after "cannot read 'x': ".
#pragma once

#include <string>
#include <system_error>

namespace tale {

std::string systemWords(int error);
std::string systemWords(const std::error_code& error);

}  // namespace tale
