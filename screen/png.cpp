#include "screen/png.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace tale::screen {

namespace {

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
  if (textCount > 0) png_set_text(png, info, text, textCount);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.rgb.data() + 3 * static_cast<size_t>(y) * image.width);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

bool encodePng(const Image& image, std::string_view description, std::vector<uint8_t>& bytes,
               std::string& error) {
  bytes.clear();
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != 3 * static_cast<size_t>(image.width) * image.height) {
    error = "the image has no pixels or the wrong number of them";
    return false;
  }
  Sink sink{&bytes, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory for the PNG encoder";
    return false;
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
  if (!ok) {
    error = std::string("PNG encoder: ") + sink.message;
    bytes.clear();
  }
  return ok;
}

std::string writePng(const std::filesystem::path& path, const Image& image,
                     std::string_view description) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!encodePng(image, description, bytes, error)) return path.string() + ": " + error;

  std::filesystem::path folder = path.parent_path();
  std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(temp.data());
  if (fd < 0) return path.string() + ": cannot create a file there: " + std::strerror(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(errno);
      break;
    }
    done += static_cast<size_t>(n);
  }
  // mkstemp makes the file readable by its owner only; a screenshot is an ordinary file.
  if (error.empty() && fchmod(fd, 0644) != 0) error = std::strerror(errno);
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  if (error.empty()) {
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (!ec) return {};
    error = ec.message();
  }
  ::unlink(temp.c_str());
  return path.string() + ": cannot write the file: " + error;
}

}  // namespace tale::screen
