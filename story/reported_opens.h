// A story source that tells of each of its files that it cannot open for reading, for any reason
// but the file's absence: the reader takes such a file as missing (a story file it cannot open
// reads as an empty story), and the person reading should hear why.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pc/story_source.h"

namespace tale::story {

class ReportedOpens final : public pc::StorySource {
 public:
  // `report` is told once a name, with the line to show.
  using Report = std::function<void(const std::string& line)>;
  ReportedOpens(std::shared_ptr<pc::StorySource> files, Report report);

  std::vector<std::string> names() const override { return files_->names(); }
  pc::OpenedFile open(std::string_view name, pc::FileAccess access) override;
  pc::OpenedFile create(std::string_view name) override { return files_->create(name); }
  bool remove(std::string_view name) override { return files_->remove(name); }

 private:
  std::shared_ptr<pc::StorySource> files_;
  Report report_;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace tale::story
