/*
 * Passes opens through to the wrapped story and remembers the last picture name that opened,
 * without its extension, until it is taken.
 */
#include "frontend/web/picture_watch.h"

namespace tale::frontend::web {

namespace {

constexpr std::string_view pictureExtension = ".PIC";

bool isPictureName(std::string_view name) {
  // A bare ".PIC" is no picture: its noted name would be empty, which stands for none.
  if (name.size() <= pictureExtension.size()) return false;
  const std::string_view extension = name.substr(name.size() - pictureExtension.size());
  for (size_t i = 0; i < extension.size(); ++i) {
    const char c = extension[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != pictureExtension[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

pc::OpenedFile PictureWatch::open(std::string_view name, pc::FileAccess access) {
  pc::OpenedFile opened = story_->open(name, access);
  // A failed open leaves the earlier note in place; "moss.pic" opened notes "moss".
  if (opened.file && isPictureName(name)) {
    opened_ = std::string(name.substr(0, name.size() - pictureExtension.size()));
  }
  return opened;
}

std::string PictureWatch::takeOpenedPicture() {
  std::string taken = std::move(opened_);
  // A moved-from string may hold anything, so it is cleared for the next call.
  opened_.clear();
  return taken;
}

std::string pictureNote(std::string_view markerName) {
  return "A picture: " + std::string(markerName) + ".";
}

}  // namespace tale::frontend::web
