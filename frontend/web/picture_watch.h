// A story source that notes the pictures the program opens, so that the page can tell a
// screen reader that a picture is shown, and by its marker's name: the canvas shows it, the
// screen's text has nothing of it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/story_source.h"

namespace tale::frontend::web {

class PictureWatch final : public pc::StorySource {
 public:
  explicit PictureWatch(std::shared_ptr<pc::StorySource> story) : story_(std::move(story)) {}

  std::vector<std::string> names() const override { return story_->names(); }
  pc::OpenedFile open(std::string_view name, pc::FileAccess access) override;
  pc::OpenedFile create(std::string_view name) override { return story_->create(name); }
  bool remove(std::string_view name) override { return story_->remove(name); }

  // The marker's name of the last picture opened since the last call; empty when none was.
  std::string takeOpenedPicture();

 private:
  std::shared_ptr<pc::StorySource> story_;
  std::string opened_;
};

// The live region's line for a picture shown.
std::string pictureNote(std::string_view markerName);

}  // namespace tale::frontend::web
