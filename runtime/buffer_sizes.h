// The sizes of the program's buffers: what the start-up leaves room for, what the reader reads
// into them, and what the authors' tools measure a story against.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tale::runtime {

inline constexpr uint16_t storyBufferBytes = 8192;    // StoryBuffer: the story text
inline constexpr uint16_t pictureBufferBytes = 1024;  // PictureBuffer: the banner or a picture
inline constexpr uint16_t creditsBufferBytes = 60;    // the credits, read onto the stack
// No read of the reader goes past this many bytes of a file.
inline constexpr size_t longestFileRead =
    std::max({size_t{storyBufferBytes}, size_t{pictureBufferBytes}, size_t{creditsBufferBytes}});
// A marker's NAME with ".PIC" and the NUL behind it fills the 20-byte picture name.
inline constexpr size_t longestPictureName = 15;

}  // namespace tale::runtime
