// Screen images as PNG, with the page's text in a Description chunk, and the same bytes for the
// same image and text every time (no time stamp). An image of at most 256 colours is written
// by palette, 1 to 8 bits a pixel, any other as 8-bit RGB: the pixels decode the same.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "screen/screen_image.h"

namespace tale::screen {

// How hard deflate works: `quick` for the many screens of an export, `smallest` for an image
// written once and fetched by many (a published site's banners), at about twice the time.
enum class PngEffort { quick, smallest };

// The PNG bytes of `image`, `description` (UTF-8) in an iTXt chunk with the key Description
// unless it is empty; a failure when the image is malformed or the encoder fails.
Result<std::vector<uint8_t>> encodePng(const Image& image, std::string_view description,
                                       PngEffort effort = PngEffort::quick);

}  // namespace tale::screen
