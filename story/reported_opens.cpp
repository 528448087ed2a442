#include "story/reported_opens.h"

#include <utility>

namespace tale::story {

std::string_view openFailureWords(pc::OpenFailure failure) {
  switch (failure) {
    case pc::OpenFailure::denied:
      return "permission denied";
    case pc::OpenFailure::notRegular:
      return "it is not an ordinary file";
    case pc::OpenFailure::outside:
      return "it is a link that leads outside the story folder";
    case pc::OpenFailure::badName:
      return "no file of the folder can have that name";
    default:
      return "it cannot be opened";
  }
}

ReportedOpens::ReportedOpens(std::shared_ptr<pc::StorySource> files, Report report)
    : files_(std::move(files)), report_(std::move(report)) {}

pc::OpenedFile ReportedOpens::open(std::string_view name, pc::FileAccess access) {
  pc::OpenedFile opened = files_->open(name, access);
  // A file that is not there, or that no file could be, is the reader's own fallback.
  const bool quiet = opened.failure == pc::OpenFailure::none ||
                     opened.failure == pc::OpenFailure::missing ||
                     opened.failure == pc::OpenFailure::badName;
  const std::string shown = opened.name.empty() ? std::string(name) : opened.name;
  if (!quiet && reported_.insert(shown).second) {
    report_("cannot read the story's file '" + shown + "': " +
            std::string(openFailureWords(opened.failure)) + "; the reader takes it as missing");
  }
  return opened;
}

}  // namespace tale::story
