// Screen images as PNG files: 8-bit RGB with the page's text in a Description chunk, and the
// same bytes for the same image and text every time (no time stamp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen_image.h"

namespace tale::screen {

// The PNG bytes of `image`, `description` (UTF-8) in an iTXt chunk with the key Description
// unless it is empty. Returns false with `error` set when the image is malformed or the
// encoder fails.
bool encodePng(const Image& image, std::string_view description, std::vector<uint8_t>& bytes,
               std::string& error);
// Writes the PNG to `path` by way of a temporary file in the same folder, renamed into place,
// so that a failure leaves no partial file. Returns an empty string, or what went wrong.
std::string writePng(const std::filesystem::path& path, const Image& image,
                     std::string_view description);

}  // namespace tale::screen
