#include "screen/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace tale::screen {

namespace {

// Chosen by measuring the export of whole stories on every display: above level 3 zlib's
// slower matcher takes the time per screen past 5 ms for files a third smaller; the Up filter
// leaves the rows that the aspect correction repeats all zero and costs little.
constexpr int rowFilter = PNG_FILTER_UP;
constexpr int zlibLevel = 3;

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

// The libpng calls, apart from any C++ object with a destructor, since an error leaves them by
// a long jump. Returns false on error.
bool encodeRows(png_structp png, png_infop info, const Image& image, png_textp text,
                int textCount) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, rowFilter);
  png_set_compression_level(png, zlibLevel);
  if (textCount > 0) png_set_text(png, info, text, textCount);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.rgb.data() + 3 * static_cast<size_t>(y) * image.width);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

Result<std::vector<uint8_t>> encodePng(const Image& image, std::string_view description) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != 3 * static_cast<size_t>(image.width) * image.height) {
    return Failure{"the image has no pixels or the wrong number of them"};
  }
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
  bool ok = encodeRows(png, info, image, &text, description.empty() ? 0 : 1);
  png_destroy_write_struct(&png, &info);
  if (!ok) return Failure{std::string("PNG encoder: ") + sink.message};
  return bytes;
}

}  // namespace tale::screen
