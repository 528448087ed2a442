#include "screen/screen_image.h"

#include <algorithm>
#include <array>
#include <bit>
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

}  // namespace

namespace {
// The composite row's bit string starts this many dots left of frame column 0, a whole byte,
// so that a picture at a whole byte's column lands on whole bytes of it.
constexpr int leadDots = 8;
static_assert(leadDots >= compositeDotsBefore);
// The dots of the window of column x, from the 8 bytes of the bit string from byte x / 8: the
// window's first dot is bit `offset` of them, counted from the most significant.
unsigned windowAt(uint64_t bits, int offset) {
  constexpr int first = leadDots - compositeDotsBefore;
  return static_cast<unsigned>(bits >> (64 - compositeWindowBits - first - offset)) &
         compositeWindowMask;
}
uint64_t bigEndianWord(const uint8_t* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}
}  // namespace

void ScreenRenderer::compositeRow(const uint8_t* bytes, int left, uint8_t* row, int width) {
  // bits_ holds frame column c at bit c + leadDots, most significant bit first; the border's
  // dots are black. 8 spare bytes let the last window be read as one word.
  const int stringBytes = (width + leadDots + compositeDotsAfter + 7) / 8 + 8;
  bits_.assign(static_cast<size_t>(stringBytes), 0);
  auto place = [this, stringBytes](int at, uint8_t value) {
    if (at >= 0 && at < stringBytes) bits_[static_cast<size_t>(at)] |= value;
  };
  const int start = left + leadDots;
  const int shift = start & 7;
  for (int i = 0; i < pictureWidth / 8; ++i) {
    const int at = (start >> 3) + i;  // an arithmetic shift: the floor for negative columns
    place(at, static_cast<uint8_t>(bytes[i] >> shift));
    if (shift != 0) place(at + 1, static_cast<uint8_t>(bytes[i] << (8 - shift)));
  }
  // A whole byte of dots a step, each dot one 4-byte load from its phase's table and one
  // 4-byte store, its spare byte overwritten by the next dot; the row's last dot is stored in
  // 3 bytes, so that nothing past the row is touched.
  std::array<const uint32_t*, 4> tables{};
  for (unsigned k = 0; k < 4; ++k) tables[k] = decoder_.phaseTable(k - static_cast<unsigned>(left));
  int x = 0;
  uint8_t* out = row;
  for (; x + 8 < width; x += 8, out += 24) {
    const uint64_t word = bigEndianWord(bits_.data() + x / 8);
    for (int k = 0; k < 8; ++k)
      std::memcpy(out + 3 * k, &tables[static_cast<size_t>(k & 3)][windowAt(word, k)], 4);
  }
  for (; x < width; ++x, out += 3) {
    const uint64_t word = bigEndianWord(bits_.data() + x / 8);
    std::memcpy(out, &tables[static_cast<size_t>(x & 3)][windowAt(word, x & 7)], 3);
  }
}

void ScreenRenderer::buildDotTable(const pc::VideoAdapter& video, bool pcjr, bool hires) {
  if (pcjr) {
    dots_.build(ByteLayout::nibbles2, standardColours);
    return;
  }
  std::array<Rgb, 16> colours{};
  if (hires) {
    for (unsigned nibble = 0; nibble < colours.size(); ++nibble)
      colours[nibble] = decoder_.solid(nibble);
    dots_.build(ByteLayout::nibbles4, colours);
    return;
  }
  const std::array<Rgb, 4> palette = rgbPalette(video.modeControl(), video.colourSelect());
  std::copy(palette.begin(), palette.end(), colours.begin());
  dots_.build(ByteLayout::crumbs2, colours);
}

ScreenRenderer::FrameSetup ScreenRenderer::setUpFrame(const pc::VideoAdapter& video,
                                                      const ScreenOptions& options) {
  FrameSetup frame;
  frame.size = frameSize(options.border);
  // Without a border the frame is the display area itself, wherever register 2 has moved it
  // on the tube: nothing shows the shift but a border, and a frame fixed to the tube would cut
  // off the side the display area moved towards. With a border, beyond these limits the
  // picture is wholly outside the frame; keeping `left` within them keeps the arithmetic small
  // whatever register 2 holds.
  frame.left = options.border ? std::clamp(borderWidth + horizontalShift(video),
                                           -pictureWidth - compositeWindowBits,
                                           frame.size.width + compositeWindowBits)
                              : 0;
  frame.top = options.border ? borderHeight : 0;

  auto memory = video.memory();
  const pc::VideoLayout& layout = video.layout();
  // The adapter's state says what the monitor shows: four bits a dot are the PCjr's sixteen
  // colours, whatever its mode control holds; on the CGA the 640-dot bit is the composite
  // monitor's mode and any other state the 320-dot mode on the RGB monitor, the two set-ups
  // the reader makes after the monitor question.
  bool pcjr = layout.bitsPerDot == pc::pcjrMode9.layout.bitsPerDot;
  bool hires = !pcjr && (video.modeControl() & pc::modebit::hires);
  frame.fringes = hires && options.composite == CompositeMode::ntsc;
  // In the 640-dot mode colour select bits 0-3 give the colour of lit dots and the border is
  // black. Only white dots are modelled; any other colour but black shows as white.
  frame.noLitDots = hires && (video.colourSelect() & pc::colourbit::colour) == 0;
  if (hires) decoder_.configure(options.era, !(video.modeControl() & pc::modebit::burstOff));
  buildDotTable(video, pcjr, hires);
  frame.border =
      (pcjr || hires) ? Rgb{} : standardColours[video.colourSelect() & pc::colourbit::colour];
  frame.layout = &layout;
  frame.bankShift = std::countr_zero(layout.banks);
  frame.memory = memory.size() >= layout.banks * layout.bankBytes ? memory.data() : nullptr;
  return frame;
}

// The offset of picture row y in video memory: the banks are a power of two, which makes the
// division of the layout's own rowOffset two shifts.
static_assert(std::has_single_bit(pc::cgaMode4.layout.banks) &&
              std::has_single_bit(pc::pcjrMode9.layout.banks));
size_t ScreenRenderer::rowOffset(const FrameSetup& frame, int y) {
  const auto row = static_cast<unsigned>(y);
  return (row & (frame.layout->banks - 1)) * frame.layout->bankBytes +
         (row >> frame.bankShift) * frame.layout->rowBytes;
}

void ScreenRenderer::renderRow(const FrameSetup& frame, int fy, uint8_t* row) {
  const int width = frame.size.width;
  const int y = fy - frame.top;
  if (y < 0 || y >= pictureHeight || frame.memory == nullptr) {
    fillRow(row, width, frame.border);
    return;
  }
  static constexpr std::array<uint8_t, pc::cgaMode4.layout.rowBytes> unlit{};
  const uint8_t* source = frame.noLitDots ? unlit.data() : frame.memory + rowOffset(frame, y);
  if (frame.fringes) {
    compositeRow(source, frame.left, row, width);
    return;
  }
  const int count = static_cast<int>(frame.layout->rowBytes);
  const int pictureLeft = std::clamp(frame.left, 0, width);
  const int pictureRight = std::clamp(frame.left + count * dots_.dotsPerByte(), 0, width);
  putRun(row, width, 0, pictureLeft, frame.border);
  putRun(row, width, pictureRight, width - pictureRight, frame.border);
  dots_.expandRow(source, count, frame.left, row, width);
}

void ScreenRenderer::render(const pc::VideoAdapter& video, const ScreenOptions& options,
                            Image& out) {
  out.width = 0;  // so that every row is made
  renderRows(video, options, out, {0, frameSize(options.border).height});
}

RowBand ScreenRenderer::renderRows(const pc::VideoAdapter& video, const ScreenOptions& options,
                                   Image& out, RowBand frameRows) {
  const FrameSetup frame = setUpFrame(video, options);
  const int scale = clampScale(options.scale);
  const FrameSize size = outputSize(options);
  RowBand rows{0, size.height};
  const size_t rowBytes = 3 * static_cast<size_t>(size.width);
  const size_t imageBytes = rowBytes * static_cast<size_t>(size.height);
  if (out.width == size.width && out.height == size.height && out.rgb.size() == imageBytes) {
    rows = outputRows(options, frameRows);
  } else {
    out.width = size.width;
    out.height = size.height;
    out.rgb.resize(imageBytes);
  }
  if (scale > 1) row_.resize(3 * static_cast<size_t>(frame.size.width));
  // Each frame row is made once, in the first output row that shows it, and copied to the
  // others.
  int previous = -1;
  for (int oy = rows.first; oy < rows.end; ++oy) {
    uint8_t* row = out.rgb.data() + oy * rowBytes;
    const int fy =
        size.height == frame.size.height ? oy : sourceRow(oy, size.height, frame.size.height);
    if (fy == previous) {
      std::memcpy(row, row - rowBytes, rowBytes);
      continue;
    }
    previous = fy;
    if (scale == 1) {
      renderRow(frame, fy, row);
      continue;
    }
    renderRow(frame, fy, row_.data());
    for (int x = 0; x < frame.size.width; ++x) {
      for (int k = 0; k < scale; ++k)
        std::memcpy(row + 3 * static_cast<size_t>(x * scale + k), row_.data() + 3 * x, 3);
    }
  }
  return rows;
}

}  // namespace tale::screen
