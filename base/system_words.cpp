#include "base/system_words.h"

#include <cctype>
#include <cstring>

namespace tale {

namespace {

std::string inLowerCase(std::string words) {
  // An initial capital alone: "I/O error" and names inside stay as they are.
  if (words.size() > 1 && std::isupper(static_cast<unsigned char>(words[0])) &&
      std::islower(static_cast<unsigned char>(words[1]))) {
    words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  }
  return words;
}

}  // namespace

std::string systemWords(int error) {
  return inLowerCase(std::strerror(error));
}

std::string systemWords(const std::error_code& error) {
  return inLowerCase(error.message());
}

}  // namespace tale
