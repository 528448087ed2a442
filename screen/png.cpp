#include "screen/png.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/indexed_image.h"

namespace tale::screen {

namespace {

// Chosen by measuring the export of whole stories on every display (bench/export_cores.sh,
// BM_PngScreen). Without a row filter deflate finds the screens' repeating dot patterns and
// repeated rows by itself; the filters only cost time, so every row has filter type 0. Screens
// of 16 colours or fewer, packed 1 to 4 bits a pixel, are so few bytes that a slow level costs
// little: 7 keeps them a little smaller than zlib's level 6 did, in two thirds of its time.
// One byte a pixel (up to 256 colours) and RGB (the composite monitor's fringes make more) take
// about the same time at every level from 2 to 6; 4 is a third smaller than 2 and 3. The
// smallest effort tries level 9 as well, past which the time grows tenfold.
constexpr int packedLevel = 7;
constexpr int byteLevel = 4;
constexpr int smallestLevel = 9;

constexpr std::array<uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t paletteColourType = 3;
constexpr uint8_t rgbColourType = 2;
constexpr uint8_t noFilter = 0;
constexpr size_t chunkFraming = 12;  // its length, type and CRC around its data

void putWord(uint8_t* to, uint32_t word) {
  to[0] = static_cast<uint8_t>(word >> 24);
  to[1] = static_cast<uint8_t>(word >> 16);
  to[2] = static_cast<uint8_t>(word >> 8);
  to[3] = static_cast<uint8_t>(word);
}

// A chunk's four letters of type, at `at`.
void putType(uint8_t* at, const char (&type)[5]) {
  std::copy_n(type, 4, at);
}

// Ends the chunk whose type stands at `chunk + 4` and whose `length` bytes of data follow it:
// its length before, its CRC (of the type and the data) after.
void sealChunk(uint8_t* chunk, size_t length) {
  putWord(chunk, static_cast<uint32_t>(length));
  const uint32_t crc = libdeflate_crc32(0, chunk + 4, 4 + length);
  putWord(chunk + 8 + length, crc);
}

// Storage kept from one image to the next, which only grows: the bytes are left as they are
// (no clearing), and those past what was used are copied only when it grows.
class Storage {
 public:
  // Room for at least `size` bytes, the first `kept` as they were.
  uint8_t* reserve(size_t size, size_t kept = 0) {
    if (size > capacity_) {
      auto larger = std::make_unique_for_overwrite<uint8_t[]>(size);
      if (kept > 0) std::memcpy(larger.get(), bytes_.get(), kept);
      bytes_ = std::move(larger);
      capacity_ = size;
    }
    return bytes_.get();
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t capacity_ = 0;
};

// Bytes written one after another into kept storage.
class Output {
 public:
  explicit Output(Storage& storage) : storage_(storage) {}
  // Room for `count` more bytes at the end.
  uint8_t* room(size_t count) { return storage_.reserve(length_ + count, length_) + length_; }
  void advance(size_t count) { length_ += count; }
  void append(std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    advance(bytes.size());
  }
  // A whole chunk, from its type and its data.
  void appendChunk(const char (&type)[5], std::string_view data) {
    uint8_t* chunk = room(chunkFraming + data.size());
    putType(chunk + 4, type);
    if (!data.empty()) std::memcpy(chunk + 8, data.data(), data.size());
    sealChunk(chunk, data.size());
    advance(chunkFraming + data.size());
  }
  std::span<const uint8_t> bytes() { return {storage_.reserve(length_), length_}; }

 private:
  Storage& storage_;
  size_t length_ = 0;
};

std::string headerData(const Image& image, uint8_t bitDepth, uint8_t colourType) {
  std::string data(13, '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(data.data());
  putWord(bytes, static_cast<uint32_t>(image.width));
  putWord(bytes + 4, static_cast<uint32_t>(image.height));
  bytes[8] = bitDepth;
  bytes[9] = colourType;
  // Compression 0 (deflate), filter method 0 and no interlace: the rest stay 0.
  return data;
}

// The Description as an iTXt chunk's data: the key, no compression, no language, no translated
// key, then the UTF-8 text.
std::string descriptionData(std::string_view description) {
  std::string data = "Description";
  data.append(5, '\0');  // the key's end, the compression flag and method, two empty fields
  data.append(description);
  return data;
}

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};
using Compressor = std::unique_ptr<libdeflate_compressor, FreeCompressor>;

}  // namespace

struct PngEncoder::State {
  PngEffort effort = PngEffort::quick;
  // Each made when it is first used: it holds some hundreds of kilobytes of tables.
  Compressor packed, bytes, smallest;
  IndexedImage indexed;
  std::vector<uint8_t> indices;
  Storage filtered;
  Storage out;
  Storage smaller;  // the smallest effort's try

  // The quick compressor of rows packed 1 to 4 bits a pixel, or of whole bytes.
  libdeflate_compressor* compressorFor(bool packedRows) {
    return made(packedRows ? packed : bytes, packedRows ? packedLevel : byteLevel);
  }
  static libdeflate_compressor* made(Compressor& kept, int level) {
    if (!kept) kept.reset(libdeflate_alloc_compressor(level));
    return kept.get();
  }
};

PngEncoder::PngEncoder(PngEffort effort) : state_(std::make_unique<State>()) {
  state_->effort = effort;
}
PngEncoder::~PngEncoder() = default;
PngEncoder::PngEncoder(PngEncoder&&) noexcept = default;
PngEncoder& PngEncoder::operator=(PngEncoder&&) noexcept = default;

size_t pngWorkSpaceBytes(int width, int height) {
  return static_cast<size_t>(height) * (3 * static_cast<size_t>(width) + 1);
}

Result<std::span<const uint8_t>> PngEncoder::encode(const Image& image,
                                                    std::string_view description) {
  return encode(image, description, nullptr);
}

Result<std::span<const uint8_t>> PngEncoder::encodeInPlace(Image& image,
                                                           std::string_view description) {
  return encode(image, description, &image);
}

Result<std::span<const uint8_t>> PngEncoder::encode(const Image& image,
                                                    std::string_view description,
                                                    Image* workSpace) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != 3 * static_cast<size_t>(image.width) * image.height) {
    return Failure{"the image has no pixels or the wrong number of them"};
  }
  State& state = *state_;
  const bool byPalette = paletteOf(image, state.indexed);
  const size_t height = static_cast<size_t>(image.height);
  const size_t rowBytes = byPalette ? state.indexed.rowBytes : 3 * static_cast<size_t>(image.width);
  const size_t stride = rowBytes + 1;
  const size_t filteredBytes = height * stride;
  libdeflate_compressor* compressor = state.compressorFor(byPalette && state.indexed.bitDepth < 8);
  if (!compressor) return Failure{"out of memory for the PNG encoder"};

  // Each row after its filter byte, as deflate takes them.
  const uint8_t* filtered = nullptr;
  if (byPalette) {
    uint8_t* rows = state.filtered.reserve(filteredBytes);
    for (size_t y = 0; y < height; ++y) rows[y * stride] = noFilter;
    writeIndexedRows(image, state.indexed, rows + 1, stride, state.indices);
    filtered = rows;
  } else if (workSpace) {
    // Each row moves along by the filter bytes before it, the last row first.
    std::vector<uint8_t>& rgb = workSpace->rgb;
    rgb.resize(filteredBytes);
    for (size_t y = height; y-- > 0;) {
      std::memmove(rgb.data() + y * stride + 1, rgb.data() + y * rowBytes, rowBytes);
      rgb[y * stride] = noFilter;
    }
    filtered = rgb.data();
  } else {
    uint8_t* rows = state.filtered.reserve(filteredBytes);
    for (size_t y = 0; y < height; ++y) {
      rows[y * stride] = noFilter;
      std::memcpy(rows + y * stride + 1, image.rgb.data() + y * rowBytes, rowBytes);
    }
    filtered = rows;
  }

  Output out(state.out);
  out.append({reinterpret_cast<const char*>(signature.data()), signature.size()});
  out.appendChunk("IHDR",
                  headerData(image, static_cast<uint8_t>(byPalette ? state.indexed.bitDepth : 8),
                             byPalette ? paletteColourType : rgbColourType));
  if (byPalette) {
    std::string palette;
    for (const Rgb& colour : state.indexed.palette) {
      palette +=
          {static_cast<char>(colour.r), static_cast<char>(colour.g), static_cast<char>(colour.b)};
    }
    out.appendChunk("PLTE", palette);
  }
  if (!description.empty()) out.appendChunk("iTXt", descriptionData(description));

  // The image data is compressed in place, into room for the most it can take. The smallest
  // effort tries the slowest level too, and keeps what is smaller: at times a level that looks
  // further makes a few bytes more.
  const size_t bound = libdeflate_zlib_compress_bound(compressor, filteredBytes);
  uint8_t* idat = out.room(chunkFraming + bound);
  putType(idat + 4, "IDAT");
  size_t compressed =
      libdeflate_zlib_compress(compressor, filtered, filteredBytes, idat + 8, bound);
  if (compressed == 0) return Failure{"PNG encoder: the image data did not fit"};
  if (state.effort == PngEffort::smallest) {
    libdeflate_compressor* slowest = State::made(state.smallest, smallestLevel);
    if (!slowest) return Failure{"out of memory for the PNG encoder"};
    uint8_t* tried = state.smaller.reserve(compressed);
    const size_t size =
        libdeflate_zlib_compress(slowest, filtered, filteredBytes, tried, compressed - 1);
    if (size > 0) {
      std::memcpy(idat + 8, tried, size);
      compressed = size;
    }
  }
  sealChunk(idat, compressed);
  out.advance(chunkFraming + compressed);
  out.appendChunk("IEND", {});
  return out.bytes();
}

Result<std::vector<uint8_t>> encodePng(const Image& image, std::string_view description,
                                       PngEffort effort) {
  PngEncoder encoder(effort);
  Result<std::span<const uint8_t>> bytes = encoder.encode(image, description);
  if (!bytes) return bytes.error();
  return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace tale::screen
