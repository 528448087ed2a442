#include "story/reported_opens.h"

#include <utility>

#include "story/open_failure_words.h"

namespace tale::story {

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
