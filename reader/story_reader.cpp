#include "reader/story_reader.h"

#include <array>
#include <string>

namespace tale::reader {

namespace {
constexpr uint8_t markerOpen = ']';
constexpr uint8_t markerClose = '[';
constexpr uint8_t escape = 27;
}  // namespace

uint8_t StoryReader::storyByte(uint16_t position) const {
  return memory_.read(static_cast<uint16_t>(buffers_.story + position));
}

display::KeyCode StoryReader::readStory(int16_t storyLength) {
  uint16_t position = 0;
  uint8_t pageKey = 1;  // nothing shown yet: a marker at the very start waits for no key
  // A length of 0 or -1 reads nothing (signed comparison).
  while (static_cast<int32_t>(position) < storyLength) {
    uint8_t byte = storyByte(position);
    if (byte == markerOpen) {
      if (pageKey == 0) pageKey = static_cast<uint8_t>(keyboard_.waitKey());
      text_.clearTextWindow();
      if (pageKey == escape) return escape;
      auto next = showPicturePage(position, static_cast<uint16_t>(storyLength));
      if (!next) break;
      position = *next;
      pageKey = 0;
    } else {
      ++position;
      pageKey = static_cast<uint8_t>(wordWrap_.putStoryChar(byte, 0));
      if (pageKey == escape) return escape;
    }
  }
  text_.writeCentred(std::string_view("THE  END"));
  return keyboard_.waitKeyBlinking();
}

std::optional<uint16_t> StoryReader::showPicturePage(uint16_t position, uint16_t storyLength) {
  ++position;  // past the ']'
  // NAME is at least one byte, whatever it is, up to the next '['. The search never passes the
  // end of the story: an unclosed marker ends the reading.
  std::string name;
  do {
    if (position >= storyLength) return std::nullopt;
    name.push_back(static_cast<char>(storyByte(position++)));
    if (position >= storyLength) return std::nullopt;
  } while (storyByte(position) != markerClose);
  ++position;  // past the '['

  // A name longer than the picture name buffer holds is skipped whole, like a picture that
  // cannot be loaded; the name ends at a NUL, as a text does.
  if (name.size() > longestPictureName) return position;
  name = name.substr(0, name.find('\0'));
  name += ".PIC";
  // Names that would reach outside the story folder (a directory, a drive, a link leading
  // out) cannot be opened at all: the file service refuses them like a missing file.
  if (services_.loadFile(name, buffers_.picture, pictureBufferBytes) < 0) return position;

  const uint16_t storyTop = text_.window.topRow;
  text_.setTextWindow(0, 40, 0, storyTop);
  text_.clearTextWindow();
  pictures_.drawPicture(picture::framePicture, runtime::FillContext::storyPicture);
  // The whole buffer is the extent, not the byte count of the load.
  pictures_.drawPicture(memory_.span(buffers_.picture, pictureBufferBytes),
                        runtime::FillContext::storyPicture);
  text_.setTextWindow(0, 40, text_.window.bottomRow, 25);
  return position;
}

}  // namespace tale::reader
