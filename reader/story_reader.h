// The story reader: walks the story text from its first byte to its last, hands every ordinary
// byte to the word-wrapping output, and turns a ]NAME[ picture marker into a new picture page.
#pragma once

#include <cstdint>
#include <optional>

#include "display/keyboard.h"
#include "display/textwindow.h"
#include "picture/picture.h"
#include "reader/word_wrap.h"
#include "runtime/buffer_sizes.h"
#include "runtime/services.h"

namespace tale::reader {

using runtime::longestPictureName;
using runtime::pictureBufferBytes;
using runtime::storyBufferBytes;

class StoryReader {
 public:
  struct Buffers {
    uint16_t story = 0;    // StoryBuffer offset
    uint16_t picture = 0;  // PictureBuffer offset
  };

  StoryReader(pc::Memory& memory, runtime::Services& services, display::TextOutput& text,
              display::Keyboard& keyboard, picture::PictureRenderer& pictures, WordWrap& wordWrap)
      : memory_(memory),
        services_(services),
        text_(text),
        keyboard_(keyboard),
        pictures_(pictures),
        wordWrap_(wordWrap) {}

  void setBuffers(Buffers buffers) { buffers_ = buffers; }

  // 27 when the reading was ended with ESC, else the KeyCode of the key at "THE  END".
  display::KeyCode readStory(int16_t storyLength);
  // The position right after the marker's '[', or none when the marker is not closed within
  // the story (the reading then ends there).
  std::optional<uint16_t> showPicturePage(uint16_t position, uint16_t storyLength);

 private:
  uint8_t storyByte(uint16_t position) const;

  pc::Memory& memory_;
  runtime::Services& services_;
  display::TextOutput& text_;
  display::Keyboard& keyboard_;
  picture::PictureRenderer& pictures_;
  WordWrap& wordWrap_;
  Buffers buffers_{};
};

}  // namespace tale::reader
