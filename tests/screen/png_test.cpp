#include "screen/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

std::filesystem::path freshFolder(const std::string& name) {
  auto folder = std::filesystem::path(::testing::TempDir()) / ("tale_png_" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::vector<uint8_t> readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Png, SameImageAndTextGiveTheSameBytes) {
  std::vector<uint8_t> first;
  std::vector<uint8_t> second;
  std::string error;
  ASSERT_TRUE(encodePng(testImage(), "Once upon a time", first, error)) << error;
  ASSERT_TRUE(encodePng(testImage(), "Once upon a time", second, error)) << error;
  EXPECT_EQ(first, second);
  std::string text(first.begin(), first.end());
  EXPECT_EQ(text.find("tIME"), std::string::npos);
}

TEST(Png, FileDecodesToThePixelsAndCarriesTheDescription) {
  auto folder = freshFolder("roundtrip");
  auto path = folder / "page.png";
  const std::string description = "Caf\xC3\xA9 \xE2\x95\x94 page";
  ASSERT_EQ(writePng(path, testImage(), description), "");
  std::vector<uint8_t> bytes = readAll(path);
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

  png_image decoded{};
  decoded.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&decoded, bytes.data(), bytes.size()));
  decoded.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(decoded));
  ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(decoded.width, 7u);
  EXPECT_EQ(decoded.height, 5u);
  EXPECT_EQ(pixels, testImage().rgb);

  std::string text(bytes.begin(), bytes.end());
  size_t chunk = text.find("iTXtDescription");
  ASSERT_NE(chunk, std::string::npos);
  EXPECT_NE(text.find(description, chunk), std::string::npos);
}

TEST(Png, FailuresAreMessagesAndLeaveNoFile) {
  auto folder = freshFolder("failures");
  std::string error = writePng(folder / "missing" / "page.png", testImage(), "text");
  EXPECT_NE(error.find("page.png"), std::string::npos) << error;

  std::filesystem::create_directories(folder / "taken.png");
  error = writePng(folder / "taken.png", testImage(), "text");
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.png"));

  Image empty;
  EXPECT_FALSE(writePng(folder / "empty.png", empty, "").empty());
  Image wrong = testImage();
  wrong.rgb.pop_back();
  EXPECT_FALSE(writePng(folder / "wrong.png", wrong, "").empty());
  // Only the directory made above is there: no partial or temporary files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

}  // namespace
}  // namespace tale::screen
