#include "screen/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "screen/screen_fixture.h"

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

// The pixels that `bytes` decode to, and the colour type and bit depth of its header.
struct Decoded {
  std::vector<uint8_t> rgb;
  int colourType = -1;
  int bitDepth = 0;
};
Decoded decode(const std::vector<uint8_t>& bytes) {
  Decoded decoded;
  constexpr size_t headerAt = 16;  // the signature, the chunk's length and type, then IHDR
  if (bytes.size() < headerAt + 10) return decoded;
  decoded.bitDepth = bytes[headerAt + 8];
  decoded.colourType = bytes[headerAt + 9];
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return decoded;
  image.format = PNG_FORMAT_RGB;
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) decoded.rgb.clear();
  return decoded;
}

// An image of `colours` colours, 13 pixels a row (so that packed rows end mid-byte), each
// colour at least once and the last rows repeating.
Image imageOfColours(int colours) {
  Image image;
  image.width = 13;
  image.height = (colours + image.width - 1) / image.width + 2;
  for (int i = 0; i < image.width * image.height; ++i) {
    const int colour = std::min(i, colours - 1) * 0x010203 + 7;
    image.rgb.push_back(static_cast<uint8_t>(colour >> 16));
    image.rgb.push_back(static_cast<uint8_t>(colour >> 8));
    image.rgb.push_back(static_cast<uint8_t>(colour));
  }
  return image;
}

// Up to 256 colours go by palette in as few bits as number them, more as RGB; the pixels
// decode to the image's every time, and the smallest effort makes no more bytes.
TEST(Png, FewColoursGoByPaletteAndDecodeToThePixels) {
  struct Case {
    int colours;
    int colourType;
    int bitDepth;
  };
  const Case cases[] = {
      {1, PNG_COLOR_TYPE_PALETTE, 1},  {2, PNG_COLOR_TYPE_PALETTE, 1},
      {3, PNG_COLOR_TYPE_PALETTE, 2},  {4, PNG_COLOR_TYPE_PALETTE, 2},
      {5, PNG_COLOR_TYPE_PALETTE, 4},  {16, PNG_COLOR_TYPE_PALETTE, 4},
      {17, PNG_COLOR_TYPE_PALETTE, 8}, {256, PNG_COLOR_TYPE_PALETTE, 8},
      {257, PNG_COLOR_TYPE_RGB, 8},    {1000, PNG_COLOR_TYPE_RGB, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colours);
    const Image image = imageOfColours(c.colours);
    Result<std::vector<uint8_t>> quick = encodePng(image, "");
    Result<std::vector<uint8_t>> smallest = encodePng(image, "", PngEffort::smallest);
    ASSERT_TRUE(quick) << quick.error().message;
    ASSERT_TRUE(smallest) << smallest.error().message;
    EXPECT_LE(smallest->size(), quick->size());
    for (const std::vector<uint8_t>* bytes : {&*quick, &*smallest}) {
      const Decoded decoded = decode(*bytes);
      EXPECT_EQ(decoded.colourType, c.colourType);
      EXPECT_EQ(decoded.bitDepth, c.bitDepth);
      EXPECT_EQ(decoded.rgb, image.rgb);
    }
  }
}

// The screens of every display, of dots at random (the composite monitor's fringes then make
// hundreds of colours) and of one colour, at the sizes an export or a dump writes: each PNG
// decodes to the rendered image exactly.
TEST(Png, EveryDisplaysScreensDecodeToTheRenderedImage) {
  for (display::DisplayKind kind :
       {display::DisplayKind::composite, display::DisplayKind::rgb, display::DisplayKind::pcjr}) {
    for (bool random : {true, false}) {
      testing::ScreenSetup setup(kind);
      uint32_t seed = 12345;
      for (uint16_t y = 0; y < display::rasterHeight; ++y) {
        for (uint16_t x = 0; x < display::rasterWidth; ++x) {
          seed = seed * 1664525u + 1013904223u;
          setup.setPixel(x, y, random ? static_cast<uint8_t>(seed >> 24) : 0x55);
        }
      }
      for (int scale : {1, 2}) {
        for (bool aspect : {false, true}) {
          SCOPED_TRACE(std::to_string(static_cast<int>(kind)) +
                       (random ? " random" : " one colour") + " scale " + std::to_string(scale) +
                       (aspect ? " aspect" : ""));
          ScreenOptions options;
          options.scale = scale;
          options.aspect = aspect;
          const Image& image = setup.render(options);
          Result<std::vector<uint8_t>> bytes = encodePng(image, "page");
          ASSERT_TRUE(bytes) << bytes.error().message;
          const Decoded decoded = decode(*bytes);
          EXPECT_EQ(decoded.rgb, image.rgb);
          const bool fringes = random && kind == display::DisplayKind::composite;
          EXPECT_EQ(decoded.colourType, fringes ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE);
        }
      }
    }
  }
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

// An encoder that keeps its storage gives every image the bytes of a fresh one, whatever came
// before it: larger and smaller images, RGB and palettes of each depth, with and without text.
TEST(Png, AnEncoderKeptForImageAfterImageWritesEachAsAFreshOne) {
  testing::ScreenSetup setup(display::DisplayKind::composite);
  uint32_t seed = 99;
  for (uint16_t y = 0; y < display::rasterHeight; ++y) {
    for (uint16_t x = 0; x < display::rasterWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      setup.setPixel(x, y, static_cast<uint8_t>(seed >> 24));
    }
  }
  const Image fringes = setup.render(ScreenOptions{});
  const std::vector<std::pair<Image, std::string>> images = {
      {fringes, "first"},
      {imageOfColours(2), ""},
      {imageOfColours(300), "third"},
      {imageOfColours(16), "x"},
      {fringes, ""},
      {imageOfColours(200), "sixth"},
      {testImage(), "seventh"},
      {imageOfColours(3), "eighth"},
  };
  PngEncoder encoder;
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& [image, text] = images[i];
    Result<std::span<const uint8_t>> kept = encoder.encode(image, text);
    ASSERT_TRUE(kept) << kept.error().message;
    const std::vector<uint8_t> bytes(kept->begin(), kept->end());
    Result<std::vector<uint8_t>> fresh = encodePng(image, text);
    ASSERT_TRUE(fresh) << fresh.error().message;
    EXPECT_EQ(bytes, *fresh);
    EXPECT_EQ(decode(bytes).rgb, image.rgb);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("iTXt") != std::string::npos,
              !text.empty());
  }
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
