#include "screen/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace tale::screen {
namespace {

Image testImage() {
  Image image;
  image.width = 7;
  image.height = 5;
  for (int i = 0; i < image.width * image.height * 3; ++i)
    image.rgb.push_back(static_cast<uint8_t>(i * 37));
  return image;
}

TEST(Png, SameImageAndTextGiveTheSameBytes) {
  Result<std::vector<uint8_t>> first = encodePng(testImage(), "Once upon a time");
  Result<std::vector<uint8_t>> second = encodePng(testImage(), "Once upon a time");
  ASSERT_TRUE(first) << first.error().message;
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(*first, *second);
  std::string text(first->begin(), first->end());
  EXPECT_EQ(text.find("tIME"), std::string::npos);
}

TEST(Png, DecodesToThePixelsAndCarriesTheDescription) {
  const std::string description = "Caf\xC3\xA9 \xE2\x95\x94 page";
  Result<std::vector<uint8_t>> bytes = encodePng(testImage(), description);
  ASSERT_TRUE(bytes) << bytes.error().message;

  png_image decoded{};
  decoded.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&decoded, bytes->data(), bytes->size()));
  decoded.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(decoded));
  ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(decoded.width, 7u);
  EXPECT_EQ(decoded.height, 5u);
  EXPECT_EQ(pixels, testImage().rgb);

  std::string text(bytes->begin(), bytes->end());
  size_t chunk = text.find("iTXtDescription");
  ASSERT_NE(chunk, std::string::npos);
  EXPECT_NE(text.find(description, chunk), std::string::npos);
}

TEST(Png, MalformedImagesAreRefused) {
  Image wrong = testImage();
  wrong.rgb.pop_back();
  for (const Image& image : {Image{}, wrong}) {
    Result<std::vector<uint8_t>> bytes = encodePng(image, "");
    ASSERT_FALSE(bytes);
    EXPECT_NE(bytes.error().message.find("pixels"), std::string::npos) << bytes.error().message;
  }
}

}  // namespace
}  // namespace tale::screen
