#include "screen/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <optional>

#include "screen/indexed_image.h"

namespace tale::screen {

namespace {

// Chosen by measuring the export of whole stories on every display (bench/export_cores.sh,
// BM_PngScreen). Without a row filter deflate finds the screens' repeating dot patterns and
// repeated rows by itself; the filters only cost time. Screens of 16 colours or fewer, packed
// 1 to 4 bits a pixel, are so few bytes that level 6 costs little and saves a third; one byte
// a pixel (up to 256 colours) and RGB (the composite monitor's fringes make more) keep to
// level 3, past which their time more than doubles for a few percent.
constexpr int rowFilter = PNG_FILTER_NONE;
constexpr int packedLevel = 6;
constexpr int byteLevel = 3;
constexpr int smallestLevel = 9;

struct Sink {
  std::vector<uint8_t>* bytes;
  char message[200];
};

void writeBytes(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->bytes->insert(sink->bytes->end(), data, data + length);
}

void flushBytes(png_structp) {}

void onError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// What the rows are: RGB, or indices into a palette.
struct Rows {
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  int level = byteLevel;
  const uint8_t* bytes = nullptr;
  size_t rowBytes = 0;
  std::vector<png_color> palette;
};

// The libpng calls, apart from any C++ object with a destructor, since an error leaves them by
// a long jump. Returns false on error.
bool encodeRows(png_structp png, png_infop info, const Image& image, const Rows& rows,
                png_textp text, int textCount) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), rows.bitDepth, rows.colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!rows.palette.empty()) {
    png_set_PLTE(png, info, rows.palette.data(), static_cast<int>(rows.palette.size()));
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, rowFilter);
  png_set_compression_level(png, rows.level);
  if (textCount > 0) png_set_text(png, info, text, textCount);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, rows.bytes + static_cast<size_t>(y) * rows.rowBytes);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

Result<std::vector<uint8_t>> encodePng(const Image& image, std::string_view description,
                                       PngEffort effort) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != 3 * static_cast<size_t>(image.width) * image.height) {
    return Failure{"the image has no pixels or the wrong number of them"};
  }
  Rows rows;
  const std::optional<IndexedImage> indexed = indexColours(image);
  if (indexed) {
    rows.colourType = PNG_COLOR_TYPE_PALETTE;
    rows.bitDepth = indexed->bitDepth;
    rows.level = indexed->bitDepth < 8 ? packedLevel : byteLevel;
    rows.bytes = indexed->rows.data();
    rows.rowBytes = indexed->rowBytes;
    for (const Rgb& colour : indexed->palette)
      rows.palette.push_back({colour.r, colour.g, colour.b});
  } else {
    rows.bytes = image.rgb.data();
    rows.rowBytes = 3 * static_cast<size_t>(image.width);
  }
  if (effort == PngEffort::smallest) rows.level = smallestLevel;

  std::vector<uint8_t> bytes;
  Sink sink{&bytes, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Failure{"out of memory for the PNG encoder"};
  }
  png_set_write_fn(png, &sink, writeBytes, flushBytes);

  std::string key = "Description";
  std::string textCopy(description);
  png_text text{};
  text.compression = PNG_ITXT_COMPRESSION_NONE;
  text.key = key.data();
  text.text = textCopy.data();
  text.itxt_length = textCopy.size();
  text.lang = nullptr;
  text.lang_key = nullptr;
  bool ok = encodeRows(png, info, image, rows, &text, description.empty() ? 0 : 1);
  png_destroy_write_struct(&png, &info);
  if (!ok) return Failure{std::string("PNG encoder: ") + sink.message};
  return bytes;
}

}  // namespace tale::screen
