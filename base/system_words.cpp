#include "base/system_words.h"

#include <cctype>
#include <cstring>

namespace tale {

std::string inOurCase(std::string words) {
  // An initial capital alone: "I/O error" and names inside stay as they are.
  if (words.size() > 1 && std::isupper(static_cast<unsigned char>(words[0])) &&
      std::islower(static_cast<unsigned char>(words[1]))) {
    words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  }
  return words;
}

std::string systemWords(int error) {
  return inOurCase(std::strerror(error));
}

std::string systemWords(const std::error_code& error) {
  return inOurCase(error.message());
}

}  // namespace tale
