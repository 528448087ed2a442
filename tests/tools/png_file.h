// A PNG file read back into an image, for the tests of the tools that write them.
#pragma once

#include <png.h>

#include <filesystem>
#include <optional>

#include "screen/screen_image.h"

namespace tale::testing {

inline std::optional<screen::Image> readPngFile(const std::filesystem::path& path) {
  png_image decoded{};
  decoded.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&decoded, path.c_str())) return std::nullopt;
  decoded.format = PNG_FORMAT_RGB;
  screen::Image image;
  image.width = static_cast<int>(decoded.width);
  image.height = static_cast<int>(decoded.height);
  image.rgb.resize(PNG_IMAGE_SIZE(decoded));
  if (!png_image_finish_read(&decoded, nullptr, image.rgb.data(), 0, nullptr)) {
    png_image_free(&decoded);
    return std::nullopt;
  }
  return image;
}

}  // namespace tale::testing
