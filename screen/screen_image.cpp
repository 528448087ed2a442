#include "screen/screen_image.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "screen/colours.h"
#include "screen/frame_geometry.h"

namespace tale::screen {

namespace {

void put(uint8_t* row, int x, const Rgb& c) {
  uint8_t* p = row + 3 * static_cast<size_t>(x);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

// `count` grid dots of one colour from x on, those outside the row left out.
void putRun(uint8_t* row, int width, int x, int count, const Rgb& c) {
  int from = std::max(x, 0);
  int to = std::min(x + count, width);
  for (int i = from; i < to; ++i) put(row, i, c);
}

void fillRow(uint8_t* row, int width, const Rgb& c) {
  putRun(row, width, 0, width, c);
}

// The 320-dot mode on the RGB monitor: dot 0 is the background (colour select bits 0-3),
// dots 1-3 come from palette 0 (green, red, brown) or 1 (cyan, magenta, light grey) by bit 5,
// with bit 4 adding intensity. With the burst bit set the CGA gives cyan, red, light grey.
std::array<Rgb, 4> rgbPalette(uint8_t modeControl, uint8_t colourSelect) {
  unsigned intensity = (colourSelect & pc::colourbit::intensity) ? 8 : 0;
  std::array<unsigned, 3> base = {2, 4, 6};
  if (modeControl & pc::modebit::burstOff) {
    base = {3, 4, 7};
  } else if (colourSelect & pc::colourbit::palette) {
    base = {3, 5, 7};
  }
  return {standardColours[colourSelect & pc::colourbit::colour],
          standardColours[base[0] + intensity], standardColours[base[1] + intensity],
          standardColours[base[2] + intensity]};
}

// The picture row from bytes whose pixels `table` holds, each byte `pixels` grid dots wide, at
// frame column `left`, with the border colour either side. Whole bytes inside the row are
// copied; those across an edge are cut.
template <int pixels>
void expandRow(const uint8_t* bytes, int count, const ByteTable& table, int left, const Rgb& border,
               uint8_t* row, int width) {
  int pictureLeft = std::clamp(left, 0, width);
  int pictureRight = std::clamp(left + count * pixels, 0, width);
  putRun(row, width, 0, pictureLeft, border);
  putRun(row, width, pictureRight, width - pictureRight, border);
  constexpr size_t span = 3 * static_cast<size_t>(pixels);
  for (int i = 0; i < count; ++i) {
    int x = left + i * pixels;
    if (x + pixels <= 0 || x >= width) continue;
    const uint8_t* from = table[bytes[i]].data();
    if (x >= 0 && x + pixels <= width) {
      std::memcpy(row + 3 * static_cast<size_t>(x), from, span);
      continue;
    }
    for (int k = 0; k < pixels; ++k) {
      if (x + k >= 0 && x + k < width)
        std::memcpy(row + 3 * static_cast<size_t>(x + k), from + 3 * k, 3);
    }
  }
}

void setPixels(ByteTable& table, unsigned byte, int first, int count, const Rgb& c) {
  for (int k = first; k < first + count; ++k) {
    uint8_t* p = table[byte].data() + 3 * k;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
}

}  // namespace

void ScreenRenderer::compositeRow(const uint8_t* bytes, int left, uint8_t* row, int width) {
  // dots_[i] is the dot at frame column i - compositeDotsBefore; the border's dots are black.
  dots_.assign(static_cast<size_t>(width + compositeWindowBits), 0);
  int first = std::max(0, -(left + compositeDotsBefore));
  int last = std::min(pictureWidth, width + compositeDotsAfter - left);
  for (int j = first; j < last; ++j) {
    dots_[static_cast<size_t>(left + compositeDotsBefore + j)] =
        static_cast<uint8_t>((bytes[j >> 3] >> (7 - (j & 7))) & 1);
  }
  unsigned window = 0;
  for (int i = 0; i < compositeWindowBits - 1; ++i)
    window = (window << 1) | dots_[static_cast<size_t>(i)];
  for (int x = 0; x < width; ++x) {
    window = (window << 1) | dots_[static_cast<size_t>(x + compositeWindowBits - 1)];
    put(row, x, decoder_.dot(static_cast<unsigned>(x - left) & 3u, window));
  }
}

int ScreenRenderer::buildByteTable(const pc::VideoAdapter& video, bool pcjr, bool hires) {
  if (pcjr) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      setPixels(bytes_, byte, 0, 2, standardColours[byte >> 4]);
      setPixels(bytes_, byte, 2, 2, standardColours[byte & 0x0F]);
    }
    return 4;
  }
  if (hires) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      setPixels(bytes_, byte, 0, 4, decoder_.solid(byte >> 4));
      setPixels(bytes_, byte, 4, 4, decoder_.solid(byte & 0x0F));
    }
    return 8;
  }
  std::array<Rgb, 4> palette = rgbPalette(video.modeControl(), video.colourSelect());
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (int k = 0; k < 4; ++k)
      setPixels(bytes_, byte, 2 * k, 2, palette[(byte >> (6 - 2 * k)) & 3]);
  }
  return 8;
}

void ScreenRenderer::renderFrame(const pc::VideoAdapter& video, const ScreenOptions& options,
                                 Image& frame) {
  FrameSize size = frameSize(options.border);
  frame.width = size.width;
  frame.height = size.height;
  frame.rgb.resize(static_cast<size_t>(size.width) * size.height * 3);
  // Without a border the frame is the display area itself, wherever register 2 has moved it
  // on the tube: nothing shows the shift but a border, and a frame fixed to the tube would cut
  // off the side the display area moved towards. With a border, beyond these limits the
  // picture is wholly outside the frame; keeping `left` within them keeps the arithmetic small
  // whatever register 2 holds.
  int left = options.border
                 ? std::clamp(borderWidth + horizontalShift(video),
                              -pictureWidth - compositeWindowBits, size.width + compositeWindowBits)
                 : 0;
  int top = options.border ? borderHeight : 0;

  auto memory = video.memory();
  const pc::VideoLayout& layout = video.layout();
  // The adapter's state says what the monitor shows: four bits a dot are the PCjr's sixteen
  // colours, whatever its mode control holds; on the CGA the 640-dot bit is the composite
  // monitor's mode and any other state the 320-dot mode on the RGB monitor, the two set-ups
  // the reader makes after the monitor question.
  bool pcjr = layout.bitsPerDot == pc::pcjrMode9.layout.bitsPerDot;
  bool hires = !pcjr && (video.modeControl() & pc::modebit::hires);
  bool fringes = hires && options.composite == CompositeMode::ntsc;
  // In the 640-dot mode colour select bits 0-3 give the colour of lit dots and the border is
  // black. Only white dots are modelled; any other colour but black shows as white.
  uint8_t litDots = (video.colourSelect() & pc::colourbit::colour) ? 0xFF : 0x00;
  if (hires) decoder_.configure(options.era, !(video.modeControl() & pc::modebit::burstOff));
  int pixels = buildByteTable(video, pcjr, hires);
  Rgb border =
      (pcjr || hires) ? Rgb{} : standardColours[video.colourSelect() & pc::colourbit::colour];
  const size_t rowBytes = layout.rowBytes;
  bool whole = memory.size() >= layout.banks * layout.bankBytes;
  std::array<uint8_t, pc::cgaMode4.layout.rowBytes> lit{};

  for (int fy = 0; fy < size.height; ++fy) {
    uint8_t* row = frame.rgb.data() + 3 * static_cast<size_t>(fy) * size.width;
    int y = fy - top;
    if (y < 0 || y >= pictureHeight || !whole) {
      fillRow(row, size.width, border);
      continue;
    }
    const uint8_t* source = memory.data() + layout.rowOffset(static_cast<unsigned>(y));
    if (hires && litDots == 0) source = lit.data();  // all zero: no lit dots
    if (fringes) {
      compositeRow(source, left, row, size.width);
    } else {
      auto expand = pixels == 4 ? expandRow<4> : expandRow<8>;
      expand(source, static_cast<int>(rowBytes), bytes_, left, border, row, size.width);
    }
  }
}

void ScreenRenderer::render(const pc::VideoAdapter& video, const ScreenOptions& options,
                            Image& out) {
  int scale = clampScale(options.scale);
  if (scale == 1 && !options.aspect) {
    renderFrame(video, options, out);
    return;
  }
  renderFrame(video, options, raw_);
  FrameSize size = outputSize(options);
  out.width = size.width;
  out.height = size.height;
  out.rgb.resize(static_cast<size_t>(size.width) * size.height * 3);
  size_t rowBytes = 3 * static_cast<size_t>(size.width);
  int previous = -1;
  for (int oy = 0; oy < size.height; ++oy) {
    uint8_t* row = out.rgb.data() + oy * rowBytes;
    int sy = sourceRow(oy, size.height, raw_.height);
    if (sy == previous) {
      std::memcpy(row, row - rowBytes, rowBytes);
      continue;
    }
    previous = sy;
    const uint8_t* source = raw_.rgb.data() + 3 * static_cast<size_t>(sy) * raw_.width;
    for (int x = 0; x < raw_.width; ++x) {
      for (int k = 0; k < scale; ++k)
        std::memcpy(row + 3 * static_cast<size_t>(x * scale + k), source + 3 * x, 3);
    }
  }
}

}  // namespace tale::screen
