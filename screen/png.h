// Screen images as PNG, with the page's text in a Description chunk, and the same bytes for the
// same image and text every time (no time stamp). An image of at most 256 colours is written
// by palette, 1 to 8 bits a pixel, any other as 8-bit RGB: the pixels decode the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "screen/screen_image.h"

namespace tale::screen {

// How hard deflate works: `quick` for the many screens of an export, `smallest` for an image
// written once and fetched by many (a published site's banners): never larger than quick, in
// four to five times its time.
enum class PngEffort { quick, smallest };

// The PNG bytes of `image`, `description` (UTF-8) in an iTXt chunk with the key Description
// unless it is empty; a failure when the image is malformed or the encoder fails.
Result<std::vector<uint8_t>> encodePng(const Image& image, std::string_view description,
                                       PngEffort effort = PngEffort::quick);

// The bytes that encodeInPlace works in, for an image of that size: a byte more a row.
size_t pngWorkSpaceBytes(int width, int height);

// The same encoding for one thread that writes image after image: it keeps its compressors and
// its storage, so that an image after the first allocates nothing.
class PngEncoder {
 public:
  explicit PngEncoder(PngEffort effort = PngEffort::quick);
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;
  PngEncoder(PngEncoder&&) noexcept;
  PngEncoder& operator=(PngEncoder&&) noexcept;

  // The bytes are the encoder's, valid until its next image.
  Result<std::span<const uint8_t>> encode(const Image& image, std::string_view description);
  // The same, with the image's storage for the encoder's work: its pixels are lost (a renderer
  // fills it again), and an image of many colours needs no copy of its rows. Its storage should
  // have room for pngWorkSpaceBytes, else it grows.
  Result<std::span<const uint8_t>> encodeInPlace(Image& image, std::string_view description);

 private:
  Result<std::span<const uint8_t>> encode(const Image& image, std::string_view description,
                                          Image* workSpace);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tale::screen
