/*
 * Gives the reason a file did not open as the end of an error line; a reason without a case of its
 * own gets the general words of the default.
 */
#include "story/open_failure_words.h"

namespace tale::story {

std::string_view openFailureWords(pc::OpenFailure failure) {
  switch (failure) {
    case pc::OpenFailure::denied:
      return "permission denied";
    case pc::OpenFailure::missing:
      return "it is gone, or a link that leads to no file";
    case pc::OpenFailure::notRegular:
      return "it is not an ordinary file (a folder, a device or a pipe)";
    case pc::OpenFailure::outside:
      return "it is a link that leads outside the story folder";
    case pc::OpenFailure::badName:
      return "no file of the folder can have that name";
    default:
      return "it cannot be opened";
  }
}

}  // namespace tale::story
